// Envelope of a struck sound: raised-cosine attack, exponential decay, end fade.
#include "dsp/PercussiveEnvelope.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

namespace {
// Computes the level directly from a sample index, keeping no state between calls, so samples may
// be asked for in any order.
constexpr double kPi = 3.141592653589793;
constexpr double kEndFadeSeconds = 0.01;
} // namespace

PercussiveEnvelope::PercussiveEnvelope(double sampleRate, double attack, double decay, double length)
    : rate(sampleRate), attackSamples(std::max(attack * sampleRate, 1.0)),
      decayPerSample(1.0 / std::max(decay * sampleRate, 1.0)),
      total(static_cast<size_t>(std::max(length, 0.0) * sampleRate)),
      fadeSamples(std::min(kEndFadeSeconds * sampleRate, static_cast<double>(total) * 0.5)) {}

double PercussiveEnvelope::at(size_t sample) const {
    // Also keeps the unsigned total - 1 - sample below from wrapping.
    if (sample >= total) {
        return 0.0;
    }
    const double n = static_cast<double>(sample);
    // Decay counts from the end of the attack, so both curves meet at 1.
    double value = std::exp(-std::max(n - attackSamples, 0.0) * decayPerSample);
    if (n < attackSamples) {
        value = 0.5 - 0.5 * std::cos(kPi * n / attackSamples);
    }
    // Reaches exactly zero on the last sample.
    const double remaining = static_cast<double>(total - 1 - sample);
    // At 48 kHz a long sound fades over 480 samples; with 240 remaining, the factor is 0.5.
    if (remaining < fadeSamples) {
        value *= remaining / fadeSamples;
    }
    return value;
}

} // namespace ev::synth
