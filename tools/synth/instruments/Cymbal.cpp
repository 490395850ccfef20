// Metallic percussion: square bank plus noise through band-pass and high-pass.
#include "instruments/Cymbal.h"

#include "dsp/Noise.h"
#include "dsp/Oscillator.h"
#include "dsp/PercussiveEnvelope.h"
#include "dsp/SvFilter.h"

#include <array>
#include <vector>

namespace ev::synth {

namespace {
// The inharmonic partials of the well-known analogue hi-hat circuit, in Hz.
constexpr std::array<double, 6> kPartials = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
} // namespace

// Averages a bank of detuned pulse oscillators, blends in noise and sends each side through a
// band-pass and then a high-pass before the decay envelope scales it. The metallic part is common
// to both sides, so the stereo difference comes from the noise alone. Brightness moves the filters
// but not the partials, which follow the patch's tuning.
StereoBuffer Cymbal::render(const NoteRequest& note) const {
    const PercussiveEnvelope envelope(rate, 0.0008, patch.decay, patch.length);
    std::vector<Oscillator> bank;
    for (size_t i = 0; i < kPartials.size(); ++i) {
        bank.emplace_back(rate, Waveform::Pulse, 0.17 * static_cast<double>(i));
        bank.back().setFrequency(kPartials[i] * patch.tune);
    }
    Noise noise(note.seed);
    // Filters remember past samples, so each side needs its own pair.
    SvFilter band[2] = {{rate, FilterMode::BandPass}, {rate, FilterMode::BandPass}};
    SvFilter high[2] = {{rate, FilterMode::HighPass}, {rate, FilterMode::HighPass}};
    for (int c = 0; c < 2; ++c) {
        band[c].setCutoff(patch.bandHz * note.brightness);
        band[c].setQ(0.9);
        high[c].setCutoff(patch.highPassHz * note.brightness);
        high[c].setQ(0.7);
    }

    // The envelope sets the buffer length, so the loop ends with it.
    StereoBuffer out(envelope.lengthInSamples());
    for (size_t i = 0; i < out.frames(); ++i) {
        double metal = 0.0;
        for (Oscillator& o : bank) {
            metal += o.next();
        }
        // Averaging keeps the bank's level independent of the number of partials.
        metal /= static_cast<double>(bank.size());
        // Two draws per frame, in a fixed order, keep a seeded hit repeatable.
        const double n1 = noise.next(), n2 = noise.next();
        const double level = note.velocity * envelope.at(i) * 2.5;
        const double sides[2] = {n1 + patch.width * (n2 - n1), n2 + patch.width * (n1 - n2)};
        float* outputs[2] = {&out.left[i], &out.right[i]};
        for (int c = 0; c < 2; ++c) {
            // At a noise mix of 0.35 this is 0.65 metal plus 0.35 noise.
            const double mixed = (1.0 - patch.noiseMix) * metal + patch.noiseMix * sides[c];
            *outputs[c] = static_cast<float>(level * high[c].process(band[c].process(mixed)));
        }
    }
    return out;
}

} // namespace ev::synth
