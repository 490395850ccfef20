// The demo's pictures, rendered by build/ember_vale_capture at key moments of both
// sets: letterbox bars of the right height, a lit picture between them, the panels'
// cyan and magenta in the hall, the sign's colours in the last shot, frames that change
// over time, identical frames from identical commands, and agreement with reference
// frames rendered on this platform (tests/reference/frames, see its README).
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/CaptureTool.h"
#include "support/GlErrorLines.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
using ev::tools::RgbImage;

const std::string kReferenceDir = EV_SOURCE_DIR "/tests/reference/frames";

// floor(0.1 · height): the bar height the scene computes at start-up.
int barHeight(const RgbImage& image) {
    return image.height / 10;
}

struct BandStats {
    double mean = 0.0;    // over all channels, 0–255
    double clipped = 0.0; // share of pixels white in every channel
};

BandStats bandStats(const RgbImage& image) {
    const int bar = barHeight(image);
    BandStats stats;
    long pixels = 0;
    for (int y = bar; y < image.height - bar; ++y) {
        for (int x = 0; x < image.width; ++x, ++pixels) {
            const unsigned char* p = image.at(x, y);
            stats.mean += (p[0] + p[1] + p[2]) / 3.0;
            stats.clipped += std::min({p[0], p[1], p[2]}) >= 250;
        }
    }
    stats.mean /= pixels;
    stats.clipped /= pixels;
    return stats;
}

// Share of the band's pixels that are clearly coloured (saturation > 0.3, value > 0.25)
// with a hue in [fromDegrees, toDegrees).
double hueShare(const RgbImage& image, double fromDegrees, double toDegrees) {
    const int bar = barHeight(image);
    long hits = 0, pixels = 0;
    for (int y = bar; y < image.height - bar; ++y) {
        for (int x = 0; x < image.width; ++x, ++pixels) {
            const unsigned char* p = image.at(x, y);
            const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
            const double high = std::max({r, g, b}), low = std::min({r, g, b}), range = high - low;
            if (high <= 0.25 || range / high <= 0.3) {
                continue;
            }
            double hue = high == r   ? std::fmod((g - b) / range, 6.0)
                         : high == g ? (b - r) / range + 2
                                     : (r - g) / range + 4;
            hue = std::fmod(hue * 60.0 + 360.0, 360.0);
            hits += hue >= fromDegrees && hue < toDegrees;
        }
    }
    return double(hits) / pixels;
}

double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    }
    return sum / a.pixels.size();
}

// Rows that are exactly black in every channel, and rows with at least 1 % lit pixels.
bool rowBlack(const RgbImage& image, int y) {
    for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y)[0] | image.at(x, y)[1] | image.at(x, y)[2]) {
            return false;
        }
    }
    return true;
}

bool rowShowsPicture(const RgbImage& image, int y) {
    int lit = 0;
    for (int x = 0; x < image.width; ++x) {
        lit += (image.at(x, y)[0] | image.at(x, y)[1] | image.at(x, y)[2]) != 0;
    }
    return lit * 100 >= image.width;
}

std::string momentList(const std::vector<std::string>& moments) {
    std::string list;
    for (const std::string& m : moments) {
        list += (list.empty() ? "" : ",") + m;
    }
    return list;
}

class FrameCheck : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(x.name().empty()) << "could not start Xvfb"; }

    // Stills at `moments` ("20", "92.5", ...) keyed by their file name without ".png".
    std::map<std::string, RgbImage> stills(const std::string& size, const std::vector<std::string>& moments,
                                           const std::string& subdirectory,
                                           const std::vector<std::string>& extra = {}) {
        std::vector<std::string> env = x.environment();
        env.push_back("MESA_DEBUG=1");
        const std::string out = dir.file(subdirectory);
        std::vector<std::string> args = {"--size", size, "--at", momentList(moments), "--out", out};
        args.insert(args.end(), extra.begin(), extra.end());
        const ev::test::ToolRun run = ev::test::runCaptureTool(args, env);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_THAT(ev::test::glErrorLines(run.err, run.out), testing::IsEmpty());
        EXPECT_THAT(run.out, testing::Not(testing::HasSubstr("[ERROR]"))) << "the scene reported an error";
        std::map<std::string, RgbImage> images;
        for (const std::string& moment : moments) {
            char name[64];
            std::snprintf(name, sizeof name, "%.3f", std::atof(moment.c_str()));
            if (std::optional<RgbImage> image = ev::tools::png::read(out + "/" + name + ".png")) {
                images.emplace(name, std::move(*image));
            } else {
                ADD_FAILURE() << "no still for " << moment << " s";
            }
        }
        return images;
    }

    ev::tools::PrivateDisplay x{640, 360};
    ev::test::TempDir dir{"ev-frames"};
};

// 2 s: the dolly in the dark; 20 and 28 s: the hall's panels; 85 and 92 s: the vale and the sign.
TEST_F(FrameCheck, KeyMomentsOfBothSets) {
    const std::map<std::string, RgbImage> frames =
        stills("320x180", {"2", "20", "28", "85", "92"}, "moments");
    ASSERT_EQ(frames.size(), 5u);
    for (const auto& [moment, image] : frames) {
        SCOPED_TRACE(moment + " s");
        ASSERT_EQ(image.width, 320);
        ASSERT_EQ(image.height, 180);
        const int bar = barHeight(image);
        for (int y = 0; y < bar; ++y) {
            ASSERT_TRUE(rowBlack(image, y)) << "top bar row " << y;
            ASSERT_TRUE(rowBlack(image, image.height - 1 - y)) << "bottom bar row " << image.height - 1 - y;
        }
        EXPECT_TRUE(rowShowsPicture(image, bar)) << "the picture does not start right below the top bar";
        EXPECT_TRUE(rowShowsPicture(image, image.height - bar - 1)) << "nor end right above the bottom bar";
    }

    for (const char* lit : {"20.000", "28.000", "92.000"}) {
        SCOPED_TRACE(std::string(lit) + " s");
        const BandStats stats = bandStats(frames.at(lit));
        EXPECT_GT(stats.mean, 4.0) << "the picture is black";
        EXPECT_LT(stats.mean, 200.0) << "the picture is washed out";
        EXPECT_LT(stats.clipped, 0.05) << "the picture is saturated";
    }

    // The hall's panels are cyan (100, 255, 255) and magenta (255, 100, 255).
    const RgbImage& hall = frames.at("20.000");
    EXPECT_GT(hueShare(hall, 150, 210), 0.001) << "no cyan panel light";
    EXPECT_GT(hueShare(hall, 270, 330), 0.001) << "no magenta panel light";
    // The sign glows warm (EMBER) and cyan (VALE).
    const RgbImage& sign = frames.at("92.000");
    EXPECT_GT(hueShare(sign, 0, 60), 0.005) << "no warm neon";
    EXPECT_GT(hueShare(sign, 150, 210), 0.005) << "no cyan neon";

    const char* order[] = {"2.000", "20.000", "28.000", "85.000", "92.000"};
    for (size_t i = 1; i < std::size(order); ++i) {
        EXPECT_GT(meanAbsoluteDifference(frames.at(order[i - 1]), frames.at(order[i])), 2.0)
            << order[i - 1] << " s and " << order[i] << " s look alike";
    }
}

// 45 s reads the light wobble's clock, 65 s a fade that multiplies once per frame: both
// come out the same only if every clock the scene reads is the capture's.
TEST_F(FrameCheck, SameCommandGivesIdenticalFrames) {
    const std::vector<std::string> moments = {"20", "45", "65"};
    const auto first = stills("160x90", moments, "first");
    const auto second = stills("160x90", moments, "second");
    ASSERT_EQ(first.size(), moments.size());
    ASSERT_EQ(second.size(), moments.size());
    for (const auto& [moment, image] : first) {
        EXPECT_TRUE(image.pixels == second.at(moment).pixels)
            << "frames at " << moment << " s differ between runs";
    }
}

TEST_F(FrameCheck, OutputBufferSelectsTheImageShown) {
    const auto finished = stills("160x90", {"20"}, "final", {"--buffer", "final"});
    ASSERT_EQ(finished.size(), 1u);
    for (const char* buffer : {"normal", "ssao"}) {
        SCOPED_TRACE(buffer);
        const auto shown = stills("160x90", {"20"}, buffer, {"--buffer", buffer});
        ASSERT_EQ(shown.size(), 1u);
        const RgbImage& image = shown.begin()->second;
        EXPECT_GT(meanAbsoluteDifference(image, finished.begin()->second), 2.0);
        for (int y = 0; y < barHeight(image); ++y) {
            ASSERT_TRUE(rowBlack(image, y) && rowBlack(image, image.height - 1 - y)) << "bar row " << y;
        }
    }
}

// Within 5/255 per channel on 99.9 % of the pixels: loose enough for a software
// rasteriser's rounding, tight enough that a missing pass (bloom, grain) shows.
TEST_F(FrameCheck, MatchesTheReferenceFrames) {
    std::vector<std::string> moments;
    std::map<std::string, RgbImage> references;
    if (fs::is_directory(kReferenceDir)) {
        for (const auto& entry : fs::directory_iterator(kReferenceDir)) {
            if (entry.path().extension() == ".png") {
                const std::string moment = entry.path().stem().string();
                moments.push_back(moment);
                if (std::optional<RgbImage> image = ev::tools::png::read(entry.path().string())) {
                    references.emplace(moment, std::move(*image));
                }
            }
        }
    }
    ASSERT_FALSE(references.empty()) << "no reference frames in " << kReferenceDir
                                     << ": run scripts/update-reference-frames.sh";
    ASSERT_EQ(references.size(), moments.size()) << "unreadable reference frames";
    const RgbImage& any = references.begin()->second;
    const auto rendered =
        stills(std::to_string(any.width) + "x" + std::to_string(any.height), moments, "rendered");
    for (const auto& [moment, reference] : references) {
        SCOPED_TRACE(moment + " s");
        ASSERT_EQ(rendered.count(moment), 1u);
        const RgbImage& image = rendered.at(moment);
        ASSERT_EQ(image.width, reference.width);
        ASSERT_EQ(image.height, reference.height);
        long off = 0;
        int worst = 0;
        for (size_t p = 0; p < image.pixels.size(); p += 3) {
            int difference = 0;
            for (size_t c = 0; c < 3; ++c) {
                difference =
                    std::max(difference, std::abs(int(image.pixels[p + c]) - int(reference.pixels[p + c])));
            }
            worst = std::max(worst, difference);
            off += difference > 5;
        }
        const long pixels = long(image.width) * image.height;
        EXPECT_LE(off * 1000, pixels)
            << off << " of " << pixels << " pixels differ by more than 5 (worst " << worst
            << "); if the look changed on purpose, regenerate the references";
    }
}

} // namespace
