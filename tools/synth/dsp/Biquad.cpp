// Biquad design (RBJ cookbook high-pass).
#include "dsp/Biquad.h"

#include <cmath>

namespace ev::synth {

namespace {
// Computes high-pass coefficients from a frequency and Q: angle derives the shared terms, highPass
// forms the six raw coefficients, and normalise divides by a0.
constexpr double kTwoPi = 6.283185307179586;

struct Angle {
    double cosW, alpha;
};

Angle angle(double sampleRate, double hz, double q) {
    const double w = kTwoPi * hz / sampleRate;
    return {std::cos(w), std::sin(w) / (2.0 * q)};
}

BiquadCoefficients normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}
} // namespace

BiquadCoefficients Biquad::highPass(double sampleRate, double hz, double q) {
    const auto [c, alpha] = angle(sampleRate, hz, q);
    // The numerator terms sum to zero, so a constant input settles to silence.
    return normalise((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

} // namespace ev::synth
