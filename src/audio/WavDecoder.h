// WAV files decoded by SDL and converted to the mixer's format: interleaved signed
// 16-bit stereo at a given rate. The input is untrusted (anyone may replace the
// soundtrack), so its chunks are checked against the file before SDL reads it, and
// sizes again before anything is converted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ev::audio {

class WavDecoder {
public:
    // Longest sound decoded, in frames at the target rate: a soundtrack of minutes,
    // not a WAV header that promises gigabytes.
    static constexpr std::size_t kMaxSeconds = 20 * 60;

    // The samples, or nullopt with `error` saying why the file cannot be used.
    static std::optional<std::vector<int16_t>> decodeFile(const std::string& path, int rate,
                                                          std::string& error);
    static std::optional<std::vector<int16_t>> decodeMemory(const void* bytes, std::size_t size, int rate,
                                                            std::string& error);
};

} // namespace ev::audio
