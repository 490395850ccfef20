// A WAV file's RIFF chunks checked against the file before SDL reads it.
#include "audio/WavHeaderCheck.h"

#include <SDL.h>

#include <cstring>

namespace ev::audio {

namespace {
// Walks a WAV file's chunks by absolute offset and decides whether the sound may be loaded. check
// notes the start and the size, walk steps from header to header, readFormat fills a Format from
// the first format chunk, and checkDuration uses it once the data chunk is found. That order
// matters, because the duration is a division by fields that readFormat has proved nonzero. The
// first failure stops the walk with its reason in error, and check then puts the position back.
constexpr std::uint32_t kFormatFieldsSize = 16; // tag, channels, rate, byte rate, block size, bits
constexpr std::uint32_t kShortestFormat = 14;   // the bits field is optional in the oldest writers
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kALaw = 6;
constexpr std::uint16_t kMuLaw = 7;
constexpr std::uint16_t kExtensible = 0xFFFE;

// Built byte by byte, so the host's byte order does not matter: the bytes 44 AC (hex) give 0xAC44,
// which is 44100.
std::uint16_t le16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t le32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(le16(bytes)) | static_cast<std::uint32_t>(le16(bytes + 2)) << 16;
}

bool readAt(SDL_RWops* source, Sint64 offset, unsigned char* out, std::size_t count) {
    // A short read counts as a failure, so callers do not go on with a partly filled buffer.
    return SDL_RWseek(source, offset, RW_SEEK_SET) == offset && SDL_RWread(source, out, 1, count) == count;
}

// A chunk's four-character code as text for a message, whatever bytes it holds.
std::string nameOf(const unsigned char* id) {
    std::string name;
    for (int i = 0; i < 4; ++i) {
        name += id[i] >= 0x20 && id[i] < 0x7F ? static_cast<char>(id[i]) : '?';
    }
    return name;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t blockSize = 0;
};

bool readFormat(SDL_RWops* source, Sint64 payload, std::uint32_t length, Format& format, std::string& error) {
    if (length < kShortestFormat) {
        error = "its format chunk is " + std::to_string(length) + " bytes long, too short for a format";
        return false;
    }
    // Zeroed because a 14-byte chunk fills only part of it; anything beyond the first 16 bytes of
    // a longer chunk is not read.
    unsigned char fields[kFormatFieldsSize] = {};
    if (!readAt(source, payload, fields, length < kFormatFieldsSize ? length : kFormatFieldsSize)) {
        error = "its format chunk cannot be read";
        return false;
    }
    format.tag = le16(fields);
    format.channels = le16(fields + 2);
    format.rate = le32(fields + 4);
    format.blockSize = le16(fields + 12);
    if (format.channels == 0 || format.channels > WavHeaderCheck::kMaxChannels) {
        error = "its format declares " + std::to_string(format.channels) + " channels (1 to " +
                std::to_string(WavHeaderCheck::kMaxChannels) + " can be played)";
    } else if (format.rate == 0 || format.rate > WavHeaderCheck::kMaxRate) {
        error = "its format declares a rate of " + std::to_string(format.rate) + " Hz (1 to " +
                std::to_string(WavHeaderCheck::kMaxRate) + " Hz can be played)";
    } else if (format.blockSize == 0) {
        error = "its format declares frames of 0 bytes";
    }
    // Success is read from error, so it must be empty on entry: text left from an earlier call
    // would count as a failure.
    return error.empty();
}

// Uncompressed sound holds one frame per block, so its length is known before it is read.
bool checkDuration(const Format& format, std::uint32_t length, std::size_t maxSeconds, std::string& error) {
    const bool uncompressed = format.tag == kPcm || format.tag == kFloat || format.tag == kALaw ||
                              format.tag == kMuLaw || format.tag == kExtensible;
    // 176400 bytes in 4-byte blocks at 44100 Hz make 1 second. For other tags a block may hold
    // many frames, so the figure is not used to refuse them.
    const double seconds = static_cast<double>(length / format.blockSize) / format.rate;
    if (uncompressed && seconds > static_cast<double>(maxSeconds)) {
        error = "the sound is longer than " + std::to_string(maxSeconds / 60) + " minutes";
        return false;
    }
    return true;
}

bool walk(SDL_RWops* source, Sint64 start, Sint64 end, std::size_t maxSeconds, std::string& error) {
    unsigned char riff[12];
    // The size is tested first and the read second, so memcmp sees only bytes that were really
    // read.
    if (end - start < 12 || !readAt(source, start, riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    Format format;
    bool formatSeen = false;
    Sint64 position = start + 12;
    for (int chunks = 0; chunks < WavHeaderCheck::kMaxChunks; ++chunks) {
        unsigned char header[8];
        if (end - position < 8 || !readAt(source, position, header, sizeof header)) {
            error =
                formatSeen ? "the file ends before its sound data" : "the file ends before its format chunk";
            return false;
        }
        const std::uint32_t length = le32(header + 4);
        const Sint64 payload = position + 8;
        // The header test above keeps end - payload at 0 or more, and the comparison runs in 64
        // bits, so a length near 4 GB does not wrap.
        if (length > end - payload) {
            error = "its \"" + nameOf(header) + "\" chunk claims " + std::to_string(length) +
                    " bytes where the file holds " + std::to_string(end - payload);
            return false;
        }
        if (std::memcmp(header, "data", 4) == 0) {
            if (!formatSeen) {
                error = "its sound data comes before its format chunk";
                return false;
            }
            return checkDuration(format, length, maxSeconds, error);
        }
        // Only the first format chunk counts; later ones are stepped over like unknown chunks.
        if (std::memcmp(header, "fmt ", 4) == 0 && !formatSeen) {
            if (!readFormat(source, payload, length, format, error)) {
                return false;
            }
            formatSeen = true;
        }
        // After a 5-byte payload the next header lies 6 bytes on. The pad byte can carry position
        // one past the end, which the size test at the top of the loop catches.
        position = payload + length + (length & 1); // chunks start on even offsets
    }
    error = "more than " + std::to_string(WavHeaderCheck::kMaxChunks) + " chunks come before its sound data";
    return false;
}
} // namespace

bool WavHeaderCheck::check(SDL_RWops* source, std::size_t maxSeconds, std::string& error) {
    const Sint64 start = SDL_RWtell(source);
    const Sint64 end = SDL_RWsize(source);
    if (start < 0 || end < 0) {
        error = "the file's size cannot be told";
        return false;
    }
    const bool sound = walk(source, start, end, maxSeconds, error);
    // The seek runs after a refusal too, but its message is set only when the walk succeeded, so
    // the first reason is kept.
    if (SDL_RWseek(source, start, RW_SEEK_SET) != start && sound) {
        error = "the file cannot be read again from its start";
        return false;
    }
    return sound;
}

} // namespace ev::audio
