// 16-bit PCM WAVE files through libsndfile: write interleaved samples, and read
// them back for checks and analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ev::synth {

struct PcmAudio {
    uint32_t sampleRate = 44100;
    uint16_t channels = 2;
    std::vector<int16_t> samples; // interleaved

    size_t frames() const { return channels ? samples.size() / channels : 0; }
};

class WavFile {
public:
    // False, with `error` set, when the file cannot be written.
    static bool write(const std::string& path, const PcmAudio& audio, std::string& error);
    // Nothing, with `error` set, when the file is missing, unreadable or not 16-bit PCM WAVE.
    static std::optional<PcmAudio> read(const std::string& path, std::string& error);
};

} // namespace ev::synth
