// The synthesiser's WAVE files as libsndfile writes and reads them for us: a
// plain 16-bit PCM file (the soundtrack's header and nothing else beside its
// samples), samples back exactly, and clear refusals of what it cannot take.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "dsp/WavFile.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ev::synth::PcmAudio;
using ev::synth::WavFile;
using testing::HasSubstr;

PcmAudio audioOf(uint32_t rate, uint16_t channels, std::vector<int16_t> samples) {
    PcmAudio audio;
    audio.sampleRate = rate;
    audio.channels = channels;
    audio.samples = std::move(samples);
    return audio;
}

uint32_t little32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}

TEST(SynthWavFile, WritesAPlainPcmFileAndReadsItBackExactly) {
    ev::test::TempDir dir("ev-wav");
    // Full scale both ways, a sign change of the low byte, and one frame per channel count.
    const PcmAudio cases[] = {
        audioOf(44100, 2, {0, 0, 32767, -32768, -1, 1, 255, -256, 12345, -12345}),
        audioOf(48000, 1, {-32768, 32767, 0, 1, -1}),
    };
    for (const PcmAudio& audio : cases) {
        const std::string path = dir.file("out.wav");
        std::string error;
        ASSERT_TRUE(WavFile::write(path, audio, error)) << error;

        const std::string bytes = ev::tools::readFile(path);
        const size_t dataBytes = audio.samples.size() * 2;
        ASSERT_EQ(bytes.size(), 44 + dataBytes) << "more than the canonical header and the samples";
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(little32(bytes, 4), 36 + dataBytes);
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(little32(bytes, 24), audio.sampleRate);
        EXPECT_EQ(bytes.substr(36, 4), "data");
        EXPECT_EQ(little32(bytes, 40), dataBytes);
        EXPECT_EQ(static_cast<uint8_t>(bytes[44 + 2]), audio.samples[1] & 0xFF); // little-endian samples

        const std::optional<PcmAudio> back = WavFile::read(path, error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(back->sampleRate, audio.sampleRate);
        EXPECT_EQ(back->channels, audio.channels);
        EXPECT_EQ(back->samples, audio.samples);
    }
}

TEST(SynthWavFile, WritingOverALongerFileLeavesOnlyTheNewOne) {
    ev::test::TempDir dir("ev-wav");
    const std::string path = dir.file("out.wav");
    std::string error;
    ASSERT_TRUE(WavFile::write(path, audioOf(44100, 2, std::vector<int16_t>(20000, 7)), error)) << error;
    const PcmAudio shorter = audioOf(44100, 2, {1, 2, 3, 4});
    ASSERT_TRUE(WavFile::write(path, shorter, error)) << error;
    EXPECT_EQ(ev::tools::readFile(path).size(), 44u + 8u);
    const std::optional<PcmAudio> back = WavFile::read(path, error);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->samples, shorter.samples);
}

TEST(SynthWavFile, ReportsWhatItCannotWrite) {
    ev::test::TempDir dir("ev-wav");
    std::string error;
    const std::string nowhere = dir.file("missing-folder/out.wav");
    EXPECT_FALSE(WavFile::write(nowhere, audioOf(44100, 2, {0, 0}), error));
    EXPECT_THAT(error, HasSubstr(nowhere));
    error.clear();
    EXPECT_FALSE(WavFile::write(dir.file("none.wav"), audioOf(44100, 0, {}), error));
    EXPECT_THAT(error, HasSubstr("0 channels"));
}

// A WAVE header by hand: format tag, channels, rate, bits per sample, then `data` bytes.
std::string waveBytes(uint16_t formatTag, uint16_t bits, const std::string& data) {
    std::string out;
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    out += "RIFF";
    put(static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(formatTag, 2);
    put(1, 2);
    put(44100, 4);
    put(44100u * bits / 8, 4);
    put(bits / 8u, 2);
    put(bits, 2);
    out += "data";
    put(static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// A Sun/NeXT .au file of 16-bit PCM: a sound file libsndfile reads, but not a WAVE.
std::string auBytes() {
    std::string out = ".snd";
    for (uint32_t value : {24u, 8u, 3u, 44100u, 2u}) { // offset, size, 16-bit linear, rate, channels
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return out + std::string(8, '\0');
}

struct Refusal {
    const char* name;
    std::string bytes; // empty: no file at all
    const char* says;
};

TEST(SynthWavFile, RefusesWhatIsNotSixteenBitPcmWave) {
    const Refusal cases[] = {
        {"missing", "", "cannot read"},
        {"text", "this is not a sound file, only some words long enough to be looked at", "cannot read"},
        {"au", auBytes(), "not a RIFF/WAVE file"},
        {"float", waveBytes(3, 32, std::string(16, '\0')), "not 16-bit PCM"},
        {"8-bit", waveBytes(1, 8, std::string(16, '\x80')), "not 16-bit PCM"},
    };
    ev::test::TempDir dir("ev-wav");
    for (const Refusal& c : cases) {
        const std::string path = dir.file(std::string(c.name) + ".wav");
        if (!c.bytes.empty()) {
            ev::test::writeTextFile(path, c.bytes);
        }
        std::string error;
        EXPECT_FALSE(WavFile::read(path, error).has_value()) << c.name;
        EXPECT_THAT(error, HasSubstr(c.says)) << c.name;
        EXPECT_THAT(error, HasSubstr(path)) << c.name;
    }
    // The same header with 16-bit PCM is read, so the refusals above are about the format alone.
    const std::string plain = dir.file("plain.wav");
    ev::test::writeTextFile(plain, waveBytes(1, 16, std::string("\x01\x00\xff\xff", 4)));
    std::string error;
    const std::optional<PcmAudio> read = WavFile::read(plain, error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->samples, (std::vector<int16_t>{1, -1}));
}

} // namespace
