// Fuzz target: a WAV file through the sound engine's decoder.
#include "audio/WavDecoder.h"
#include "targets/FuzzTargets.h"

#include <cstdlib>

namespace ev::fuzz {

int wavTarget(const std::uint8_t* data, std::size_t size) {
    // A rate that forces resampling for most inputs, so the converter runs too.
    constexpr int kRate = 44100;
    std::string error;
    const auto samples = audio::WavDecoder::decodeMemory(data, size, kRate, error);
    if (!samples ? error.empty() : samples->size() % 2 != 0) {
        std::abort(); // a refusal says why; a sound is whole stereo frames
    }
    return 0;
}

} // namespace ev::fuzz
