// The soundtrack's outline for the timeline strip.
#include "Waveform.h"

#include "dsp/WavFile.h"

#include <algorithm>

namespace ev::studio {

// Reduces the decoded samples to one minimum and one maximum per slice in a single pass, and maps
// a time back to a slice index. The frame loop and sliceAt divide the same duration evenly, so
// their indices agree.
Waveform Waveform::load(const std::string& path, std::string& error) {
    Waveform wave;
    const std::optional<synth::PcmAudio> audio = synth::WavFile::read(path, error);
    if (!audio || audio->frames() == 0 || audio->sampleRate == 0) {
        if (error.empty()) {
            error = "the file holds no sound";
        }
        return wave;
    }
    const size_t frames = audio->frames();
    wave.seconds = static_cast<double>(frames) / audio->sampleRate;
    wave.low.assign(kSlices, 0.0f);
    wave.high.assign(kSlices, 0.0f);
    for (size_t frame = 0; frame < frames; ++frame) {
        // Multiplying before dividing keeps the fraction: of 8192 frames, frame 3 falls in slice 1
        // and the last in 4095.
        const size_t slice = frame * kSlices / frames;
        for (size_t c = 0; c < audio->channels; ++c) {
            const float v = audio->samples[frame * audio->channels + c] / 32768.0f;
            wave.low[slice] = std::min(wave.low[slice], v);
            wave.high[slice] = std::max(wave.high[slice], v);
        }
    }
    return wave;
}

int Waveform::sliceAt(double time) const {
    if (empty() || seconds <= 0.0) {
        return 0;
    }
    const int slice = static_cast<int>(time / seconds * kSlices);
    // A time equal to the duration gives 4096, one past the end.
    return std::clamp(slice, 0, kSlices - 1);
}

} // namespace ev::studio
