// Every fuzz target's seed corpus, replayed through the target in every build (and so under
// the sanitizers in theirs): inputs that once broke a reader keep being tried, and each
// must still come to what the reader made of it when it was added.
#include "targets/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kCorpora = fs::path(EV_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, EveryTargetHasACorpusAndEveryCorpusATarget) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kCorpora)) {
        folders.insert(entry.path().filename().string());
    }
    std::set<std::string> names;
    for (const ev::fuzz::Target& target : ev::fuzz::targets()) {
        names.insert(target.name);
    }
    EXPECT_EQ(folders, names);
}

// What each seed must come to: the size its header declares, the sound's length at the
// target's 44.1 kHz (10 ms in every file that decodes), the values a settings file sets
// (the others keep their defaults), or the reader's refusal. A new seed needs its line here.
struct Seed {
    const char* target;
    const char* file;
    const char* verdict;
};
const Seed kSeeds[] = {
    {"image", "grey-2x2.png", "2x2"},
    {"image", "interlaced-3x3.png", "3x3"},
    {"image", "palette-2x2.png", "2x2"},
    {"image", "rgb-3x2.png", "3x2"},
    {"image", "rgb16-1x1.png", "1x1"},
    {"image", "rgba-2x1.png", "2x1"},
    {"image", "huge-header.png",
     "refused: declares 20000x20000 pixels, more than the largest side allowed here (1024)"},
    {"image", "truncated.png", "refused: cannot be decoded (outofdata)"},
    // Only PNG reaches stb: its other decoders never see a user's file.
    {"image", "huffman-overflow.jpg", "refused: not a PNG image"},
    {"image", "tiny-8x8.jpg", "refused: not a PNG image"},
    {"image", "rgb-2x1.tga", "refused: not a PNG image"},
    {"image", "rgb-2x2.bmp", "refused: not a PNG image"},
    {"wav", "s16-stereo-44k.wav", "441 frames"},
    {"wav", "f32-stereo-22k.wav", "442 frames"},
    {"wav", "s24-mono-48k.wav", "441 frames"},
    {"wav", "u8-mono-8k.wav", "441 frames"},
    {"wav", "alaw-mono-8k.wav", "441 frames"},
    {"wav", "mulaw-mono-8k.wav", "441 frames"},
    {"wav", "ima-adpcm-mono-11k.wav", "8164 frames"},
    {"wav", "ms-adpcm-stereo-11k.wav", "4048 frames"},
    // Less than one block of ADPCM, and one sample at 73536 Hz: read, but not a frame of sound.
    {"wav", "ima-adpcm-no-whole-frame.wav", "0 frames"},
    {"wav", "converts-to-no-sample.wav", "0 frames"},
    {"wav", "data-claims-2gb.wav",
     "refused: its \"data\" chunk claims 2399141968 bytes where the file holds 39"},
    {"wav", "truncated.wav", "refused: its \"data\" chunk claims 1764 bytes where the file holds 860"},
    {"settings", "shipped.ini",
     "outputBuffer=final exposure=40 specularStrength=1 roughnessStrength=1 bloomStrength=0.04 "
     "dirtMaskIntensity=0.35 ssao_radius=60 ssao_bias=2 ssao_magnitude=1 ssao_contrast=1"},
    // Byte-order mark, CR LF, a key in other case and a comment after the value; a negative
    // radius and an infinite strength are refused.
    {"settings", "bom-crlf.ini",
     "outputBuffer=ssao exposure=1.5 specularStrength=1 roughnessStrength=1 bloomStrength=0.04 "
     "dirtMaskIntensity=0.35 ssao_radius=60 ssao_bias=2 ssao_magnitude=1 ssao_contrast=1"},
    // Only the hexadecimal exposure (the last of three) counts: NaN, an empty value, a bias
    // that overflows a float and an intensity that underflows it are refused, and the keys
    // after "[]" and "[[x]]" are in other sections.
    {"settings", "edge-cases.ini",
     "outputBuffer= exposure=0.25 specularStrength=1 roughnessStrength=1 bloomStrength=0.04 "
     "dirtMaskIntensity=0.35 ssao_radius=60 ssao_bias=2 ssao_magnitude=1 ssao_contrast=1"},
};

TEST(FuzzCorpus, EveryInputComesToItsVerdict) {
    std::set<std::string> listed;
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(std::string(seed.target) + "/" + seed.file);
        listed.insert(std::string(seed.target) + "/" + seed.file);
        const ev::fuzz::Target* target = ev::fuzz::findTarget(seed.target);
        ASSERT_NE(target, nullptr);
        const std::vector<std::uint8_t> bytes = readBytes(kCorpora / seed.target / seed.file);
        ASSERT_FALSE(bytes.empty()) << "no such seed";
        // A target aborts on a broken promise, which ends this test program with it.
        EXPECT_EQ(target->verdict(bytes.data(), bytes.size()), seed.verdict);
        EXPECT_EQ(target->run(bytes.data(), bytes.size()), 0);
    }
    std::set<std::string> found;
    for (const ev::fuzz::Target& target : ev::fuzz::targets()) {
        for (const auto& entry : fs::directory_iterator(kCorpora / target.name)) {
            found.insert(std::string(target.name) + "/" + entry.path().filename().string());
        }
    }
    EXPECT_EQ(found, listed) << "every seed and only the seeds of fuzz/corpus have a verdict here";
}

} // namespace
