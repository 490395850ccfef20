// Envelope of a struck sound: a short raised-cosine attack, an exponential decay,
// and a short fade at the end of its length so that it finishes exactly at zero.
#pragma once

#include <cstddef>

namespace ev::synth {

class PercussiveEnvelope {
public:
    // attack: seconds to the peak; decay: time constant in seconds (the level falls
    // to 1/e); length: seconds after which the envelope is zero.
    PercussiveEnvelope(double sampleRate, double attack, double decay, double length);

    double at(size_t sample) const;
    size_t lengthInSamples() const { return total; }

private:
    double rate;
    double attackSamples;
    double decayPerSample;
    size_t total;
    double fadeSamples;
};

} // namespace ev::synth
