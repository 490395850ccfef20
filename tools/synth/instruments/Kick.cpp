// Bass drum: pitch-swept sine, saturation and a noise click.
#include "instruments/Kick.h"

#include "dsp/Noise.h"
#include "dsp/PercussiveEnvelope.h"
#include "dsp/SvFilter.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

// Adds a saturated, pitch-falling sine to a brief filtered noise click and writes the same sample
// to both sides. The body envelope fixes the length. It is applied ahead of the saturation, so
// distortion eases as the drum dies away.
StereoBuffer Kick::render(const NoteRequest& note) const {
    const PercussiveEnvelope body(rate, 0.0015, patch.decay, patch.length);
    const PercussiveEnvelope click(rate, 0.0005, 0.004, std::min(patch.length, 0.05));
    Noise noise(note.seed);
    SvFilter clickFilter(rate, FilterMode::BandPass);
    clickFilter.setCutoff(3500.0);
    clickFilter.setQ(0.8);

    StereoBuffer out(body.lengthInSamples());
    // Scales a full-level tone back to 1 after tanh; without drive it avoids dividing by zero.
    const double norm = patch.drive > 0.0 ? 1.0 / std::tanh(patch.drive) : 1.0;
    double phase = 0.0;
    for (size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // From 150 towards 46 Hz, one time constant leaves about 84 Hz.
        const double hz = patch.endHz + (patch.startHz - patch.endHz) * std::exp(-t / patch.pitchDecay);
        // The pitch changes constantly, so phase is accumulated step by step to stay continuous.
        phase += hz / rate;
        phase -= std::floor(phase);
        double tone = std::sin(6.283185307179586 * phase) * body.at(i);
        if (patch.drive > 0.0) {
            tone = std::tanh(patch.drive * tone) * norm;
        }
        const double beater = patch.click * clickFilter.process(noise.next()) * click.at(i);
        const float sample = static_cast<float>(note.velocity * (tone + beater));
        out.left[i] = sample;
        out.right[i] = sample;
    }
    return out;
}

} // namespace ev::synth
