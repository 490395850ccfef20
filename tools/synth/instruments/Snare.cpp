// Snare drum: shell modes plus wire noise.
#include "instruments/Snare.h"

#include "dsp/Noise.h"
#include "dsp/PercussiveEnvelope.h"
#include "dsp/SvFilter.h"

#include <cmath>

namespace ev::synth {

// Mixes two fixed sines and filtered noise, each part under its own decay, into one signal copied
// to both sides. Brightness shifts the noise filters only; the shell's pitch comes from the patch,
// not the note.
StereoBuffer Snare::render(const NoteRequest& note) const {
    const PercussiveEnvelope tone(rate, 0.001, patch.toneDecay, patch.length);
    const PercussiveEnvelope wires(rate, 0.001, patch.noiseDecay, patch.length);
    Noise noise(note.seed);
    SvFilter highPass(rate, FilterMode::HighPass);
    highPass.setCutoff(patch.noiseHz * note.brightness);
    highPass.setQ(0.7);
    SvFilter tilt(rate, FilterMode::LowPass);
    tilt.setCutoff(9000.0 * note.brightness);
    tilt.setQ(0.7);

    StereoBuffer out(tone.lengthInSamples());
    constexpr double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Fixed frequencies allow phase straight from time. Both modes start at zero, and weights
        // of 0.6 and 0.4 keep the sum within 1.
        const double shell =
            0.6 * std::sin(kTwoPi * patch.lowHz * t) + 0.4 * std::sin(kTwoPi * patch.highHz * t);
        // The filters in series leave roughly 1800 to 9000 Hz at default settings and brightness
        // 1.
        const double wire = tilt.process(highPass.process(noise.next()));
        const float sample =
            static_cast<float>(note.velocity * (shell * tone.at(i) + patch.noiseLevel * wire * wires.at(i)));
        out.left[i] = sample;
        out.right[i] = sample;
    }
    return out;
}

} // namespace ev::synth
