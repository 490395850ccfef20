// WAV files decoded by SDL and converted to 16-bit stereo at the mixer's rate.
#include "audio/WavDecoder.h"

#include "audio/WavHeaderCheck.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <memory>

namespace ev::audio {

namespace {
// Turns a WAV file or a block of memory into interleaved 16-bit stereo samples. Both public
// methods wrap their input in an SDL_RWops and pass it to the local decode, which has the chunks
// checked, lets SDL load the sound, cuts and measures it, and converts it last. A failure fills
// error and returns nullopt, while a sound without one whole frame succeeds with an empty vector.
constexpr int kChannels = 2;
constexpr Uint16 kFormat = AUDIO_S16SYS;

struct WavData {
    SDL_AudioSpec spec{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    // Frees SDL's buffer on every way out of decode; SDL_FreeWAV accepts the null that a failed
    // load leaves.
    ~WavData() { SDL_FreeWAV(bytes); }
};

// Takes ownership of `source` (closed whatever happens).
std::optional<std::vector<int16_t>> decode(SDL_RWops* source, int rate, std::string& error) {
    if (source == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    if (!WavHeaderCheck::check(source, WavDecoder::kMaxSeconds, error)) {
        // SDL has not taken the source over yet, so it is closed here; the load below closes it
        // itself, even when it fails.
        SDL_RWclose(source);
        return std::nullopt;
    }
    WavData wav;
    if (SDL_LoadWAV_RW(source, 1, &wav.spec, &wav.bytes, &wav.length) == nullptr) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // 16-bit stereo gives 4 bytes a frame, so 10 loaded bytes are cut to 8 below.
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wav.spec.format) / 8) * wav.spec.channels;
    if (frameBytes <= 0 || wav.spec.freq <= 0) {
        error = "the file declares no usable sample format";
        return std::nullopt;
    }
    // A last, partial frame would make the converter read past the data.
    const size_t length = wav.length - wav.length % static_cast<Uint32>(frameBytes);
    // Measured after loading as well, because the header check lets compressed sound through
    // without a duration.
    const double seconds = static_cast<double>(length) / frameBytes / wav.spec.freq;
    if (seconds > static_cast<double>(WavDecoder::kMaxSeconds)) {
        error = "the sound is longer than " + std::to_string(WavDecoder::kMaxSeconds / 60) + " minutes";
        return std::nullopt;
    }

    if (length == 0) {
        return std::vector<int16_t>(); // no whole frame: silence, and nothing to copy or convert
    }

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.spec.format, wav.spec.channels, wav.spec.freq, kFormat, kChannels, rate) <
        0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    const size_t multiple = static_cast<size_t>(cvt.len_mult > 1 ? cvt.len_mult : 1);
    // cvt.len is an int, and the conversion needs length times multiple bytes; dividing the limit
    // keeps the test itself from overflowing.
    if (length > static_cast<size_t>(INT_MAX) / multiple) {
        error = "the sound is too large to convert";
        return std::nullopt;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate stage, not just the
    // input.
    std::vector<Uint8> bytes(length * multiple);
    std::memcpy(bytes.data(), wav.bytes, length);
    size_t byteCount = length;
    if (cvt.needed) {
        cvt.buf = bytes.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = SDL_GetError();
            return std::nullopt;
        }
        byteCount = static_cast<size_t>(cvt.len_cvt);
    }
    std::vector<int16_t> samples(byteCount / sizeof(int16_t));
    if (!samples.empty()) { // a rate converted down to nothing leaves no buffer to copy from
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
    }
    return samples;
}
} // namespace

std::optional<std::vector<int16_t>> WavDecoder::decodeFile(const std::string& path, int rate,
                                                           std::string& error) {
    return decode(SDL_RWFromFile(path.c_str(), "rb"), rate, error);
}

std::optional<std::vector<int16_t>> WavDecoder::decodeMemory(const void* bytes, std::size_t size, int rate,
                                                             std::string& error) {
    // SDL_RWFromConstMem takes its size as an int, so a larger one would be changed by the cast.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "the file is larger than 2 GB";
        return std::nullopt;
    }
    return decode(SDL_RWFromConstMem(bytes, static_cast<int>(size)), rate, error);
}

} // namespace ev::audio
