// A WAV file's RIFF chunks checked against the file itself before SDL reads it. SDL
// allocates the size a data chunk declares before it reads a byte of it, so a file of
// a few bytes whose header claims gigabytes would cost gigabytes of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SDL_RWops;

namespace ev::audio {

class WavHeaderCheck {
public:
    // The most SDL's converter takes, and more than a soundtrack has.
    static constexpr std::uint16_t kMaxChannels = 8;
    // The highest rate studios record at.
    static constexpr std::uint32_t kMaxRate = 384000;
    // SDL's own limit on the chunks it looks at before the data.
    static constexpr int kMaxChunks = 10000;

    // Walks the chunks from the source's current position up to the first data chunk,
    // which must follow a sane format chunk and lie within the file, and leaves the
    // position where it found it. Uncompressed sound longer than `maxSeconds` is refused
    // here too, before a byte of it is read. False with `error` saying why.
    static bool check(SDL_RWops* source, std::size_t maxSeconds, std::string& error);
};

} // namespace ev::audio
