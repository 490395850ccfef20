// Trapezoidal state-variable filter (Simper 2013).
#include "dsp/SvFilter.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

namespace {
// Turns one input sample at a time into a low-pass, band-pass, high-pass or notch output. The
// setters store a limited value and rebuild the coefficients, while the two integrator states
// carry on untouched, so cut-off can move mid-signal.
constexpr double kPi = 3.141592653589793;
} // namespace

SvFilter::SvFilter(double sampleRate, FilterMode m) : rate(sampleRate), mode(m) {
    updateCoefficients();
}

void SvFilter::setCutoff(double hz) {
    // Staying below half the rate keeps the tangent's argument under pi/2, where it would shoot to
    // infinity.
    cutoff = std::clamp(hz, 10.0, 0.49 * rate);
    updateCoefficients();
}

void SvFilter::setQ(double q) {
    damping = 1.0 / std::clamp(q, 0.5, 40.0);
    updateCoefficients();
}

void SvFilter::reset() {
    ic1 = ic2 = 0.0;
}

void SvFilter::updateCoefficients() {
    const double g = std::tan(kPi * cutoff / rate);
    a1 = 1.0 / (1.0 + g * (g + damping));
    a2 = g * a1;
    a3 = g * a2;
}

double SvFilter::process(double v0) {
    const double v3 = v0 - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    // Both states advance in every mode, so switching mode continues from the same history.
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    switch (mode) {
    case FilterMode::LowPass:
        return v2;
    case FilterMode::BandPass:
        return v1;
    case FilterMode::HighPass:
        return v0 - damping * v1 - v2;
    case FilterMode::Notch:
        return v0 - damping * v1;
    }
    return v2;
}

} // namespace ev::synth
