// WAV files whose chunks do not fit the file, or whose format is no sound, are refused
// before SDL allocates what they declare; well-formed files with extra chunks still play.
#include "audio/WavHeaderCheck.h"
#include "audio/WavDecoder.h"

#include <SDL.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using ev::audio::WavDecoder;
using testing::HasSubstr;

// Writes the lowest `bytes` bytes of the value, least significant first, as RIFF stores its
// numbers: le(800, 4) gives 20 03 00 00 in hex.
std::string le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>(value >> (8 * i) & 0xFF);
    }
    return out;
}

// A chunk whose length field says `declared` (its real length unless given).
std::string chunk(const std::string& id, const std::string& payload,
                  std::optional<std::uint32_t> declared = std::nullopt) {
    // RIFF chunks start at even offsets, so an odd payload gets one zero byte after it. A chunk
    // with a declared length gets none, so that the file holds exactly the payload's bytes, such
    // as the 39 that a refusal quotes.
    const std::string pad = payload.size() % 2 != 0 && !declared ? std::string(1, '\0') : "";
    // The length field leaves the pad byte out: "INFOabc" is declared as 7 bytes but takes up 8.
    return id + le(declared.value_or(static_cast<std::uint32_t>(payload.size())), 4) + payload + pad;
}

std::string format(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
    // Bits are rounded up to whole bytes per sample, so 16-bit stereo gives 2 * 2 = 4 bytes a
    // frame. With 0 bits the division gives 0, which is how the EmptyFrames case gets its frames
    // of 0 bytes.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    return chunk("fmt ", le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * block, 4) + le(block, 2) +
                             le(bits, 2));
}

std::string riff(const std::string& chunks) {
    // The RIFF size counts the four letters of "WAVE" and the chunks, but not the eight bytes of
    // "RIFF" and the size itself.
    return "RIFF" + le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// 0.1 s of 16-bit stereo at 8 kHz.
const std::string kSound(8000 / 10 * 4, '\x10');
// Must stay above kCases, which is built from it: globals in one source file are initialised in
// the order they are defined.
const std::string kStereo = format(1, 2, 8000, 16);

struct Case {
    const char* name;
    std::string bytes;
    const char* refusal; // empty: the file decodes
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter; without
// it, a failure would dump the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The header up to the sound takes 12 (RIFF) + 24 (format) + 8 (data) = 44 bytes, so the file cut
// to 100 bytes holds 56 of sound. The unprintable name is split into two literals because a and b
// are hex digits and would otherwise join the \xff escape.
const Case kCases[] = {
    {"Plain", riff(kStereo + chunk("data", kSound)), ""},
    {"ExtraChunksAndAnOddOnePadded",
     riff(chunk("LIST", "INFOabc") + kStereo + chunk("fact", le(800, 4)) + chunk("data", kSound) +
          chunk("id3 ", "x")),
     ""},
    {"DataClaimsGigabytes", riff(kStereo + chunk("data", kSound.substr(0, 39), 2399141968u)),
     "its \"data\" chunk claims 2399141968 bytes where the file holds 39"},
    {"DataCutShort", riff(kStereo + chunk("data", kSound)).substr(0, 100),
     "its \"data\" chunk claims 3200 bytes where the file holds 56"},
    {"ChunkBeforeTheDataClaimsTooMuch", riff(chunk("LIST", "INFO", 100000) + kStereo + chunk("data", kSound)),
     "its \"LIST\" chunk claims 100000 bytes"},
    {"UnprintableChunkName",
     riff(chunk(std::string("\x01\xff"
                            "ab",
                            4),
                "", 70000) +
          kStereo),
     "its \"??ab\" chunk claims 70000 bytes"},
    {"DataBeforeFormat", riff(chunk("data", kSound) + kStereo),
     "its sound data comes before its format chunk"},
    {"NoData", riff(kStereo + chunk("LIST", "INFO")), "the file ends before its sound data"},
    {"NoFormat", riff(chunk("LIST", "INFO")), "the file ends before its format chunk"},
    {"FormatTooShort", riff(chunk("fmt ", std::string(10, '\1')) + chunk("data", kSound)),
     "its format chunk is 10 bytes long, too short"},
    {"NoChannels", riff(format(1, 0, 8000, 16) + chunk("data", kSound)), "its format declares 0 channels"},
    {"TooManyChannels", riff(format(1, 9, 8000, 16) + chunk("data", kSound)),
     "its format declares 9 channels"},
    {"NoRate", riff(format(1, 2, 0, 16) + chunk("data", kSound)), "its format declares a rate of 0 Hz"},
    {"AbsurdRate", riff(format(1, 2, 4000000000u, 16) + chunk("data", kSound)),
     "its format declares a rate of 4000000000 Hz"},
    {"EmptyFrames", riff(format(1, 2, 8000, 0) + chunk("data", kSound)),
     "its format declares frames of 0 bytes"},
    // 1201 one-byte frames at 1 Hz: over twenty minutes of sound in a file of a few kilobytes.
    {"LongerThanTheCap", riff(format(1, 1, 1, 8) + chunk("data", std::string(1201, '\x80'))),
     "the sound is longer than 20 minutes"},
    {"NotRiff", "RIFX" + riff(kStereo + chunk("data", kSound)).substr(4), "not a RIFF WAVE file"},
    {"HeaderOnly", riff("").substr(0, 10), "not a RIFF WAVE file"},
};

class WavHeaderCheckCase : public testing::TestWithParam<Case> {};

TEST_P(WavHeaderCheckCase, DecodesOrSaysWhy) {
    const Case& c = GetParam();
    std::string error;
    // The rate asked for is that of kSound, so resampling does not change the number of samples.
    const auto samples = WavDecoder::decodeMemory(c.bytes.data(), c.bytes.size(), 8000, error);
    if (c.refusal[0] == '\0') {
        ASSERT_TRUE(samples.has_value()) << error;
        // The count covers both channels: 3200 bytes make 1600 16-bit samples, from 800 frames.
        // The assertion above ends the test first when there are no samples to look at.
        EXPECT_EQ(samples->size(), kSound.size() / 2);
    } else {
        EXPECT_FALSE(samples.has_value());
        EXPECT_THAT(error, HasSubstr(c.refusal));
    }
}

INSTANTIATE_TEST_SUITE_P(Wav, WavHeaderCheckCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // The name becomes part of the test's name, so each case needs its
                             // own, made of letters and digits without spaces or dashes.
                             return std::string(info.param.name);
                         });

// SDL reads the file from where the check found it, so the check must leave it there.
TEST(WavHeaderCheck, LeavesTheReadPositionWhereItWas) {
    // Four bytes in front put the file at offset 4, so a check that rewinds to 0 instead of to its
    // starting point fails the test.
    const std::string bytes = "junk" + riff(kStereo + chunk("data", kSound));
    // SDL reads straight from this string without copying it, so it has to outlive the source and
    // stay unchanged.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SDL_RWseek(source, 4, RW_SEEK_SET), 4);
    std::string error;
    EXPECT_TRUE(ev::audio::WavHeaderCheck::check(source, WavDecoder::kMaxSeconds, error)) << error;
    EXPECT_EQ(SDL_RWtell(source), 4);
    SDL_RWclose(source);
}

// The 83-byte file that made SDL allocate 2.4 GB, as a file on disk.
TEST(WavHeaderCheck, RefusesTheFileThatClaimsGigabytes) {
    std::string error;
    EXPECT_FALSE(WavDecoder::decodeFile(EV_SOURCE_DIR "/fuzz/corpus/wav/data-claims-2gb.wav", 44100, error));
    // The whole message is compared here, not a part of it as in the table: decodeFile must pass
    // the reason on without adding the path.
    EXPECT_EQ(error, "its \"data\" chunk claims 2399141968 bytes where the file holds 39");
}

} // namespace
