// RBJ cookbook biquad designs.
#include "dsp/Biquad.h"

#include <cmath>

namespace ev::synth {

namespace {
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

BiquadCoefficients Biquad::lowPass(double sampleRate, double hz, double q) {
    const auto [c, alpha] = angle(sampleRate, hz, q);
    return normalise((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients Biquad::highPass(double sampleRate, double hz, double q) {
    const auto [c, alpha] = angle(sampleRate, hz, q);
    return normalise((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

BiquadCoefficients Biquad::highShelf(double sampleRate, double hz, double gainDb, double q) {
    const auto [c, alpha] = angle(sampleRate, hz, q);
    const double a = std::pow(10.0, gainDb / 40.0);
    const double root = 2.0 * std::sqrt(a) * alpha;
    return normalise(a * ((a + 1.0) + (a - 1.0) * c + root), -2.0 * a * ((a - 1.0) + (a + 1.0) * c),
                     a * ((a + 1.0) + (a - 1.0) * c - root), (a + 1.0) - (a - 1.0) * c + root,
                     2.0 * ((a - 1.0) - (a + 1.0) * c), (a + 1.0) - (a - 1.0) * c - root);
}

BiquadCoefficients Biquad::peaking(double sampleRate, double hz, double gainDb, double q) {
    const auto [c, alpha] = angle(sampleRate, hz, q);
    const double a = std::pow(10.0, gainDb / 40.0);
    return normalise(1.0 + alpha * a, -2.0 * c, 1.0 - alpha * a, 1.0 + alpha / a, -2.0 * c, 1.0 - alpha / a);
}

} // namespace ev::synth
