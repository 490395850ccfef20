// Phase-accumulator oscillator with polyBLEP-corrected discontinuities.
#include "dsp/Oscillator.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

Oscillator::Oscillator(double sampleRate, Waveform waveform, double startPhase)
    : rate(sampleRate), waveform(waveform), phase(startPhase - std::floor(startPhase)) {
    // Start the integrated square where a centred triangle is at this phase, so it has no offset to leak
    // away.
    integrator = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
}

void Oscillator::setFrequency(double hz) {
    increment = std::clamp(hz, 0.0, rate * 0.5) / rate;
}

void Oscillator::setPulseWidth(double w) {
    width = std::clamp(w, 0.05, 0.95);
}

// Two-sample polynomial residual of a unit step located at phase 0, for the
// sample at phase t when the phase advances by dt per sample.
double Oscillator::polyBlep(double t, double dt) {
    if (dt <= 0.0) {
        return 0.0;
    }
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator::pulse() const {
    double value = phase < width ? 1.0 : -1.0;
    value += polyBlep(phase, increment);
    double falling = phase - width;
    falling -= std::floor(falling);
    value -= polyBlep(falling, increment);
    return value;
}

double Oscillator::next() {
    double value = 0.0;
    switch (waveform) {
    case Waveform::Sine:
        value = std::sin(kTwoPi * phase);
        break;
    case Waveform::Saw:
        value = 2.0 * phase - 1.0 - polyBlep(phase, increment);
        break;
    case Waveform::NaiveSaw:
        value = 2.0 * phase - 1.0;
        break;
    case Waveform::Pulse:
        value = pulse();
        break;
    case Waveform::Triangle:
        // A band-limited square integrated to a triangle; a leak of a few per cent per
        // period keeps it centred without bending the slopes of low notes.
        integrator = (1.0 - 0.05 * increment) * integrator + 4.0 * increment * pulse();
        value = integrator;
        break;
    }
    phase += increment;
    if (phase >= 1.0) {
        phase -= 1.0;
    }
    return value;
}

} // namespace ev::synth
