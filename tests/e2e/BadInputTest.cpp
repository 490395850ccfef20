// The capture tool against broken assets, as a user who edits them would break them: a
// copy of assets/ with one file missing, empty, truncated, full of random bytes, declaring
// a huge image, or holding broken GLSL or unusable settings. Every case must end without a
// crash, name the file in a log line, and end with the right status: a scene that did not
// load gives no film (status 1, nothing written); settings that cannot be used keep their
// defaults (the untouched assets' still) and a soundtrack that cannot be read is left out
// (a film with no sound stream), with a warning (status 0).
#include "common/ChildProcess.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/CaptureTool.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

enum class Break {
    Missing,     // the file is deleted
    Empty,       // zero bytes
    Truncated,   // the first half of its bytes
    RandomBytes, // 4 KB of noise
    HugeHeader,  // a PNG header that declares 20000 × 20000 pixels
    Replace,     // the text given
    CopyOf,      // the bytes of the file given (relative to the source tree)
    SetLine,     // the settings line of the key given replaced by the text given
};

struct Case {
    const char* name;
    const char* file; // relative to the root the capture runs in
    Break how;
    const char* text; // for Replace, CopyOf and SetLine
    const char* says; // a line (on either stream) that names what is wrong
    int status;
    unsigned seed = 0; // for RandomBytes: the same noise in every run
    // Whether a status-0 still is the untouched assets' one: a setting used as written changes it.
    bool sameStill = true;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

constexpr const char* kBrokenGlsl = "#version 450 core\nvoid main() { this is not glsl; }\n";

const Case kCases[] = {
    {"Untouched", "", Break::Replace, "", "", 0},
    // Textures: the scene's own and the models' (looked up by file name in assets/textures).
    {"BasecolorMissing", "assets/textures/WetConcrete_basecolor.png", Break::Missing, "",
     "[ERROR]: Could not load texture assets/textures/WetConcrete_basecolor.png: cannot open the file", 1},
    {"BasecolorEmpty", "assets/textures/Rock_basecolor.png", Break::Empty, "",
     "[ERROR]: Could not load texture assets/textures/Rock_basecolor.png: not a PNG image", 1},
    {"RoughnessTruncated", "assets/textures/DarkMetal_roughness.png", Break::Truncated, "",
     "[ERROR]: Could not load texture assets/textures/DarkMetal_roughness.png: cannot be decoded", 1},
    {"LensDirtRandom", "assets/textures/lensDirt.png", Break::RandomBytes, "",
     "[ERROR]: Could not load texture assets/textures/lensDirt.png: not a PNG image", 1, 4},
    {"LutHugeHeader", "assets/textures/lut.png", Break::HugeHeader, "",
     "[ERROR]: Could not load texture assets/textures/lut.png: declares 20000x20000 pixels", 1},
    {"NormalMapHugeHeader", "assets/textures/Water_normal.png", Break::HugeHeader, "",
     "[ERROR]: Could not load texture assets/textures/Water_normal.png: declares 20000x20000 pixels", 1},
    // A JPEG crafted to make stb's JPEG decoder write out of bounds: it never reaches stb.
    {"BasecolorCraftedJpeg", "assets/textures/Ground_basecolor.png", Break::CopyOf,
     "fuzz/corpus/image/huffman-overflow.jpg",
     "[ERROR]: Could not load texture assets/textures/Ground_basecolor.png: not a PNG image", 1},
    // Models.
    {"HallModelEmpty", "assets/models/test2.fbx", Break::Empty, "",
     "[ERROR]: Could not load Model from path: assets/models/test2.fbx", 1},
    {"ValeModelTruncated", "assets/models/test3.fbx", Break::Truncated, "",
     "[ERROR]: Could not load Model from path: assets/models/test3.fbx", 1},
    {"SignModelRandom", "assets/models/neonsign.fbx", Break::RandomBytes, "",
     "[ERROR]: Could not load Model from path: assets/models/neonsign.fbx", 1, 10},
    // Shaders: the scene's programs, the shared full-screen pass and bloom.
    {"ToneMappingShaderBroken", "assets/shader/tonemap.frag", Break::Replace, kBrokenGlsl,
     "[ERROR]: Could not compile fragment shader assets/shader/tonemap.frag", 1},
    {"GBufferShaderEmpty", "assets/shader/gBuffer.vert", Break::Empty, "",
     "[ERROR]: Could not compile vertex shader assets/shader/gBuffer.vert", 1},
    {"SsaoShaderMissing", "assets/shader/ssao.frag", Break::Missing, "",
     "Could not read file assets/shader/ssao.frag. File does not exist.", 1},
    {"SharedQuadShaderRandom", "assets/shader/quadRender.vert", Break::RandomBytes, "",
     "[ERROR]: Could not compile vertex shader assets/shader/quadRender.vert", 1, 14},
    {"BloomShaderBroken", "assets/shader/downsample.frag", Break::Replace, kBrokenGlsl,
     "[ERROR]: Could not compile fragment shader assets/shader/downsample.frag", 1},
    // Settings: refused values keep the defaults, so the film is still the demo's; a finite value
    // outside the usual range is used as written.
    {"ExposureNan", "assets/settings.ini", Break::SetLine, "exposure = nan",
     "[WARN]: Setting \"exposure\" in assets/settings.ini is not a usable number: \"nan\"; keeping 40", 0},
    {"BloomInfinite", "assets/settings.ini", Break::SetLine, "bloomStrength = inf",
     "[WARN]: Setting \"bloomStrength\" in assets/settings.ini is not a usable number: \"inf\"", 0},
    {"SsaoRadiusNegative", "assets/settings.ini", Break::SetLine, "ssao_radius = -5",
     "[WARN]: Setting \"ssao_radius\" in assets/settings.ini must be greater than 0: \"-5\"; keeping 60", 0},
    {"ExposureAbsurd", "assets/settings.ini", Break::SetLine, "exposure = 1e9",
     "[WARN]: Setting \"exposure\" in assets/settings.ini is outside its usual range [0.001, 10000]: "
     "\"1e9\"; using 1e+09",
     0, 0, false},
    {"OutputBufferUnknown", "assets/settings.ini", Break::SetLine, "outputBuffer = depth",
     "[WARN]: Setting \"outputBuffer\" in assets/settings.ini names no image: \"depth\"; showing the "
     "finished "
     "image. The names are: final, tonemapped, diffuse, normal, position, ssao",
     0},
    {"SettingsMissing", "assets/settings.ini", Break::Missing, "", "[ERROR]: Could not load settings.ini!",
     0},
    {"SettingsRandom", "assets/settings.ini", Break::RandomBytes, "",
     "[WARN]: Setting \"exposure\" is missing in assets/settings.ini; keeping 40", 0, 22},
    // The soundtrack: left out of the video with a warning, like a missing one.
    {"SoundtrackRandom", "assets/audio/ember_vale.wav", Break::RandomBytes, "",
     "warning: the soundtrack assets/audio/ember_vale.wav cannot be read", 0, 23},
    {"SoundtrackEmpty", "assets/audio/ember_vale.wav", Break::Empty, "",
     "warning: the soundtrack assets/audio/ember_vale.wav cannot be read", 0},
    // 83 bytes whose data chunk claims 2.4 GB: refused before anything is allocated for it.
    {"SoundtrackLyingHeader", "assets/audio/ember_vale.wav", Break::CopyOf,
     "fuzz/corpus/wav/data-claims-2gb.wav",
     "warning: the soundtrack assets/audio/ember_vale.wav cannot be read (its \"data\" chunk claims "
     "2399141968 "
     "bytes where the file holds 39)",
     0},
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

std::string bigEndian(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string pngChunk(const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
}

// A well-formed PNG of 20000 × 20000 grey pixels as far as its header goes (1.2 GB once
// expanded to RGB; stb's own limit would stop an RGB one at the header); its one IDAT chunk
// holds a few bytes, as a file cut short would.
std::string hugePng() {
    const std::string header = bigEndian(20000) + bigEndian(20000) + std::string{8, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00", 5)) + pngChunk("IEND", "");
}

std::string randomBytes(unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(4096, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// The settings file with the line of `replacement`'s key replaced by it.
std::string withLine(const std::string& settings, const std::string& replacement) {
    const std::string key = replacement.substr(0, replacement.find(' '));
    std::istringstream lines(settings);
    std::string out;
    bool replaced = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) {
            line = replacement;
            replaced = true;
        }
        out += line + "\n";
    }
    EXPECT_TRUE(replaced) << "no line for " << key;
    return out;
}

void breakFile(const fs::path& path, const Case& c) {
    if (c.file[0] == '\0') {
        return;
    }
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::string original = readBytes(path);
    fs::remove(path); // a link to the real file is replaced, never written through
    std::string bytes;
    switch (c.how) {
    case Break::Missing:
        return;
    case Break::Empty:
        break;
    case Break::Truncated:
        bytes = original.substr(0, original.size() / 2);
        break;
    case Break::RandomBytes:
        bytes = randomBytes(c.seed);
        break;
    case Break::HugeHeader:
        bytes = hugePng();
        break;
    case Break::Replace:
        bytes = c.text;
        break;
    case Break::CopyOf:
        bytes = readBytes(fs::path(EV_SOURCE_DIR) / c.text);
        ASSERT_FALSE(bytes.empty()) << c.text;
        break;
    case Break::SetLine:
        bytes = withLine(original, c.text);
        break;
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A short film when the case is about the soundtrack, else the still at 20 s.
std::vector<std::string> captureArgs(const std::string& out, bool video) {
    std::vector<std::string> args = {"--size", "160x90", "--out", out};
    if (video) {
        args.insert(args.end(), {"--to", "0.2"});
    } else {
        args.insert(args.end(), {"--at", "20"});
    }
    return args;
}

// The kinds of the streams in a media file, one a line ("video", "audio"), as ffprobe lists them.
std::string streamsOf(const std::string& film) {
    const auto [status, out] = ev::tools::runCommand(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type", "-of", "csv=p=0", film}, 60);
    EXPECT_EQ(status, 0) << "ffprobe could not read " << film;
    return out;
}

size_t differingBytes(const std::string& still, const std::string& reference) {
    const std::optional<ev::tools::RgbImage> image = ev::tools::png::read(still);
    const std::optional<ev::tools::RgbImage> expected = ev::tools::png::read(reference);
    EXPECT_TRUE(image && expected) << still << ", " << reference;
    if (!image || !expected || image->width != expected->width || image->height != expected->height) {
        ADD_FAILURE() << "the stills differ in size: " << still << ", " << reference;
        return SIZE_MAX;
    }
    size_t differing = 0;
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        differing += image->pixels[i] != expected->pixels[i];
    }
    return differing;
}

class BadInput : public testing::TestWithParam<Case> {
protected:
    // The same capture of the checkout's own assets: the still every case whose broken file is
    // left out in favour of the defaults must match.
    std::string untouchedStill() {
        const std::string out = dir.file("untouched");
        const ev::test::ToolRun run = ev::test::runCaptureTool(captureArgs(out, false), x.environment());
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return out + "/20.000.png";
    }

    ev::test::TempDir dir{"ev-bad-input"};
    ev::tools::PrivateDisplay x{640, 360};
};

TEST_P(BadInput, IsNamedAndEndsTheCaptureWithTheRightStatus) {
    const Case& c = GetParam();
    ASSERT_FALSE(x.name().empty()) << x.error();
    const std::string root = ev::test::copyAssetRoot(dir.path());
    breakFile(fs::path(root) / c.file, c);

    // The soundtrack only matters to a video; everything else is checked on one still.
    const bool video = std::string(c.file).find("assets/audio/") == 0;
    const std::string out = video ? dir.file("film.mp4") : dir.file("stills");
    const ev::test::ToolRun run = ev::test::runCaptureTool(captureArgs(out, video), x.environment(), root);
    const std::string log = run.out + run.err;

    ASSERT_NE(run.status, -1) << "did not end in time";
    EXPECT_LT(run.status, 128) << "ended by a signal\n" << log;
    EXPECT_EQ(run.status, c.status) << log;
    EXPECT_THAT(log, HasSubstr(c.says));
    if (c.status == 0 && video) {
        EXPECT_EQ(streamsOf(out), "video\n") << "a film without its soundtrack has no sound at all\n" << log;
    } else if (c.status == 0) {
        ASSERT_TRUE(fs::exists(out + "/20.000.png")) << log;
        if (c.file[0] != '\0') {
            const size_t differing = differingBytes(out + "/20.000.png", untouchedStill());
            if (c.sameStill) {
                EXPECT_EQ(differing, 0u) << "bytes of the still that differ from the untouched assets' still";
            } else {
                EXPECT_GT(differing, 0u)
                    << "a setting used as written left the still as the defaults make it";
            }
        }
    } else {
        EXPECT_FALSE(fs::exists(out)) << "a capture of a scene that did not load wrote something";
        EXPECT_THAT(run.err, HasSubstr("ember_vale_capture: error: the scene did not load completely"));
        EXPECT_THAT(run.err, HasSubstr(c.file)) << "the summary names the file";
    }
    if (c.file[0] == '\0') {
        EXPECT_THAT(run.out, testing::Not(HasSubstr("[ERROR]")));
        EXPECT_THAT(run.out, testing::Not(HasSubstr("[WARN]")));
    }
}

INSTANTIATE_TEST_SUITE_P(Assets, BadInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
