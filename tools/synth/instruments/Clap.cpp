// Hand clap: staggered noise bursts and a tail, through one band-pass per side.
#include "instruments/Clap.h"

#include "dsp/Noise.h"
#include "dsp/PercussiveEnvelope.h"
#include "dsp/SvFilter.h"

namespace ev::synth {

// Shapes two noise streams, each through its own band-pass, with a level curve that repeats a
// sharp hit and then lets a tail ring. The curve keeps no state: it is worked out afresh from the
// sample index, and overlapping bursts simply add. The note's gate and frequency are not read.
double Clap::envelope(size_t sample) const {
    double value = 0.0;
    for (int b = 0; b < patch.bursts; ++b) {
        const size_t start = static_cast<size_t>(b * patch.spacing * rate);
        if (sample >= start) {
            // Lasting 1.5 spacings, a burst runs on under the start of the next.
            const PercussiveEnvelope burst(rate, 0.0004, 0.004, patch.spacing * 1.5);
            value += burst.at(sample - start);
        }
    }
    // The tail begins where one more burst would: 3 bursts at 9 ms and 44.1 kHz give sample 1190.
    const size_t tailStart = static_cast<size_t>(patch.bursts * patch.spacing * rate);
    if (sample >= tailStart) {
        const PercussiveEnvelope tail(rate, 0.0008, patch.tailDecay,
                                      patch.length - patch.bursts * patch.spacing);
        value += 0.8 * tail.at(sample - tailStart);
    }
    return value;
}

StereoBuffer Clap::render(const NoteRequest& note) const {
    StereoBuffer out(static_cast<size_t>(patch.length * rate));
    // Different seeds give the two sides different noise, yet a repeated note renders identically.
    Noise noiseLeft(note.seed), noiseRight(note.seed + 7919u);
    SvFilter bandLeft(rate, FilterMode::BandPass), bandRight(rate, FilterMode::BandPass);
    for (SvFilter* f : {&bandLeft, &bandRight}) {
        f->setCutoff(patch.bandHz * note.brightness);
        f->setQ(patch.q);
    }
    for (size_t i = 0; i < out.frames(); ++i) {
        const double level = note.velocity * 1.6 * envelope(i);
        out.left[i] = static_cast<float>(level * bandLeft.process(noiseLeft.next()));
        out.right[i] = static_cast<float>(level * bandRight.process(noiseRight.next()));
    }
    return out;
}

} // namespace ev::synth
