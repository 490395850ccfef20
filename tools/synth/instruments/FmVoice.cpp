// Two-operator FM voice with a decaying modulation index.
#include "instruments/FmVoice.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

// Renders one sine carrier per side, each phase-modulated by its own sine, under a shared
// amplitude envelope. Velocity acts twice, on loudness and on modulation depth, so softer notes
// are also duller. The buffer is allocated for gate plus release, then cut to the frames used.
StereoBuffer FmVoice::render(const NoteRequest& note) const {
    constexpr double kTwoPi = 6.283185307179586;
    Adsr amp(rate, patch.amp);
    amp.gateOn();
    const size_t gate = static_cast<size_t>(note.gate * rate);
    // The release reaches zero within its time from any level, so this always holds the whole note.
    const size_t limit = gate + static_cast<size_t>(patch.amp.release * rate) + 2;
    // Each side takes half the detune: 4 cents puts left 2 below and right 2 above.
    const double detune[2] = {std::pow(2.0, -patch.detuneCents / 2400.0),
                              std::pow(2.0, patch.detuneCents / 2400.0)};
    double carrier[2] = {0.0, 0.0};
    double modulator[2] = {0.0, 0.5};
    StereoBuffer out(limit);
    size_t i = 0;
    for (; i < limit; ++i) {
        // Releasing before the envelope advances makes this the first release sample.
        if (i == gate) {
            amp.gateOff();
        }
        const double t = static_cast<double>(i) / rate;
        // With index 3, sustain 0.2 and full velocity and brightness, the depth is 3 at the strike
        // and about 1.48 after one time constant.
        const double index =
            patch.index * note.brightness * note.velocity *
            (patch.indexSustain + (1.0 - patch.indexSustain) * std::exp(-t / patch.indexDecay));
        const double envelope = amp.next() * note.velocity;
        float* outputs[2] = {&out.left[i], &out.right[i]};
        for (int c = 0; c < 2; ++c) {
            const double hz = note.frequency * detune[c];
            *outputs[c] = static_cast<float>(
                envelope * std::sin(kTwoPi * carrier[c] + index * std::sin(kTwoPi * modulator[c])));
            carrier[c] += hz / rate;
            modulator[c] += hz * patch.ratio / rate;
            // Phases count cycles, so dropping whole ones changes nothing audible and preserves
            // precision.
            carrier[c] -= std::floor(carrier[c]);
            modulator[c] -= std::floor(modulator[c]);
        }
        if (i > gate && amp.finished()) {
            break;
        }
    }
    out.resize(std::min(i + 1, limit));
    return out;
}

} // namespace ev::synth
