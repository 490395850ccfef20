// Fuzz target: a WAV file through the sound engine's decoder.
#include "audio/WavDecoder.h"
#include "targets/FuzzTargets.h"

#include <cstdlib>
#include <string>

namespace ev::fuzz {

std::string wavVerdict(const std::uint8_t* data, std::size_t size) {
    // A rate that forces resampling for most inputs, so the converter runs too.
    constexpr int kRate = 44100;
    std::string error;
    const auto samples = audio::WavDecoder::decodeMemory(data, size, kRate, error);
    if (!samples ? error.empty() : samples->size() % 2 != 0) {
        std::abort(); // a refusal says why; a sound is whole stereo frames
    }
    return samples ? std::to_string(samples->size() / 2) + " frames" : "refused: " + error;
}

int wavTarget(const std::uint8_t* data, std::size_t size) {
    wavVerdict(data, size);
    return 0;
}

} // namespace ev::fuzz
