// The grid of fixed steps that every offline run of a scene shares.
#include "app/StepGrid.h"

#include <cmath>

namespace ev::app {

namespace {
constexpr double kStepTolerance = 1e-6;
}

long StepGrid::stepAtOrAfter(double time) const {
    return static_cast<long>(std::ceil((time - start) * rate - kStepTolerance));
}

long StepGrid::stepAtOrBefore(double time) const {
    return static_cast<long>(std::floor((time - start) * rate + kStepTolerance));
}

} // namespace ev::app
