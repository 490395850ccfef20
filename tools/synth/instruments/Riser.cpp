// Noise riser: band-pass sweep with a swelling level and a short closing fade.
#include "instruments/Riser.h"

#include "dsp/Noise.h"
#include "dsp/SvFilter.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

// Fills the gate time with noise through two band-passes whose centre and level rise together with
// the position x, from 0 towards 1. A gate shorter than one sample gives an empty buffer.
StereoBuffer Riser::render(const NoteRequest& note) const {
    const size_t length = static_cast<size_t>(note.gate * rate);
    // Capped at half the length, so a short riser still swells before it fades.
    const size_t fade = std::min<size_t>(static_cast<size_t>(0.04 * rate), length / 2);
    StereoBuffer out(length);
    Noise noise(note.seed);
    SvFilter band[2] = {{rate, FilterMode::BandPass}, {rate, FilterMode::BandPass}};
    for (SvFilter& f : band) {
        f.setQ(patch.q);
    }
    const double ratio = patch.endHz / patch.startHz;
    for (size_t i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(length);
        // Retuning needs a power and a tangent, so it happens every 16 samples, beginning with the
        // first.
        if (i % 16 == 0) {
            for (SvFilter& f : band) {
                // Equal times cover equal intervals: 300 to 9000 Hz passes about 1643 Hz halfway.
                f.setCutoff(patch.startHz * std::pow(ratio, x) * note.brightness);
            }
        }
        double level = note.velocity * std::pow(x, patch.curve) * 1.5;
        if (length - i <= fade) {
            level *=
                static_cast<double>(length - 1 - i) / static_cast<double>(fade); // zero on the last sample
        }
        out.left[i] = static_cast<float>(level * band[0].process(noise.next()));
        out.right[i] = static_cast<float>(level * band[1].process(noise.next()));
    }
    return out;
}

} // namespace ev::synth
