// The camera path edited in Ember Vale Studio, watched from outside on a private X server:
// a key set from the free camera changes the frame at its time and undo brings the frame
// back pixel for pixel; a cut dragged by one beat in its lane moves where the picture cuts;
// Ctrl+S writes the tables into a copied checkout's CameraPath.cpp in the file's own form;
// a source the studio cannot read is named and nothing is edited.
#include "common/Files.h"
#include "common/PrivateDisplay.h"
#include "dsp/WavFile.h"
#include "support/StudioSession.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using ev::test::StudioSession;
using TestImage = ev::tools::RgbImage;

const std::string kAssets = EV_SOURCE_DIR "/assets";
const std::string kPathSource = EV_SOURCE_DIR "/src/demo/CameraPath.cpp";
constexpr double kPatience = StudioSession::kPatience;
// The position lane's key colour and the lanes' place at the bottom of the strip (see KeyLanes).
constexpr unsigned char kPositionKey[3] = {90, 200, 255};
constexpr double kSecondsPerBeat = 0.54417;

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Mean absolute difference of two frames, per channel (0-255).
double difference(const TestImage& a, const TestImage& b) {
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) {
        return 255.0;
    }
    double sum = 0.0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
    }
    return sum / static_cast<double>(a.pixels.size());
}

class StudioKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.name().empty()) << x.error();
        fs::create_directories(checkout + "/src/demo");
        fs::copy_file(kPathSource, source);
        fs::copy_file(EV_SOURCE_DIR "/src/demo/Sync.h", checkout + "/src/demo/Sync.h");
        original = ev::tools::readFile(source);
    }

    void TearDown() override {
        const std::optional<int> status = studio.close();
        EXPECT_EQ(status, std::optional<int>(0))
            << "the studio did not end cleanly when its window was closed";
        EXPECT_EQ(studio.process().standardError().find("Mesa: User error"), std::string::npos)
            << studio.process().standardError();
    }

    // `size` of the whole screen leaves the lanes' left end clear of the cost panel.
    std::vector<std::string> args(const std::string& at, const std::string& size = "640x360") {
        return {"--size", size, "--at", at, "--paused", "--assets", kAssets, "--source", checkout};
    }

    // Shift+Right or Shift+Left `frames` times, then waits for the title to say `time`.
    void stepTo(int frames, double time) {
        const std::string name = frames > 0 ? "shift+Right" : "shift+Left";
        for (int i = 0; i < std::abs(frames); ++i) {
            ASSERT_TRUE(studio.key(name));
        }
        ASSERT_TRUE(studio.waitForTime(time)) << studio.title();
    }

    ev::tools::PrivateDisplay x{800, 600};
    ev::test::TempDir dir{"ev-studio-keys"};
    std::string checkout = dir.file("checkout");
    std::string source = checkout + "/src/demo/CameraPath.cpp";
    std::string original;
    StudioSession studio{x, dir.path()};
};

TEST_F(StudioKeys, AKeyFromTheFreeCameraChangesTheFrameAndUndoRestoresIt) {
    const std::string failed = studio.launch(args("45"));
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_TRUE(studio.waitForLog("Camera path keys from " + source)) << studio.process().standardOutput();
    const TestImage path = studio.screenshot("45.000");
    ASSERT_EQ(path.width, 640);

    ASSERT_TRUE(studio.key("Tab"));
    ASSERT_TRUE(studio.waitForLog("Free camera on"));
    // Forward for a few frames: W held, as a maker flies.
    ASSERT_TRUE(studio.xdotool({"keydown", "--window", studio.windowId(), "w"}));
    sleepSeconds(1.5);
    ASSERT_TRUE(studio.xdotool({"keyup", "--window", studio.windowId(), "w"}));
    const TestImage flown = studio.screenshot("45.000");
    ASSERT_GT(difference(flown, path), 1.0) << "the free camera did not move";

    ASSERT_TRUE(studio.key("k"));
    ASSERT_TRUE(studio.waitForLog("Key set: rotation")) << studio.process().standardOutput();
    ASSERT_TRUE(studio.key("Tab"));
    ASSERT_TRUE(studio.waitForLog("Free camera off"));
    const TestImage keyed = studio.screenshot("45.000");
    EXPECT_EQ(keyed.pixels, flown.pixels) << "on the path again, 45 s is drawn from the key just set";

    ASSERT_TRUE(studio.key("ctrl+z"));
    ASSERT_TRUE(studio.waitForLog("Undone"));
    EXPECT_EQ(studio.screenshot("45.000").pixels, path.pixels) << "undo brings the path's frame back";
    ASSERT_TRUE(studio.key("ctrl+shift+z"));
    ASSERT_TRUE(studio.waitForLog("Redone"));
    EXPECT_EQ(studio.screenshot("45.000").pixels, keyed.pixels) << "and redo the keyed one";
    EXPECT_EQ(ev::tools::readFile(source), original) << "nothing is written without Ctrl+S";
}

TEST_F(StudioKeys, ACutDraggedByOneBeatMovesAndSavesIntoTheCheckout) {
    std::string error;
    const std::optional<ev::synth::PcmAudio> wav =
        ev::synth::WavFile::read(kAssets + "/audio/ember_vale.wav", error);
    ASSERT_TRUE(wav.has_value()) << error;
    const double length =
        std::max(100.0, static_cast<double>(wav->samples.size()) / wav->channels / wav->sampleRate);

    const std::string failed = studio.launch(args("13.4", "800x600"));
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_TRUE(studio.waitForLog("Camera path keys from " + source)) << studio.process().standardOutput();
    // Just after the cut at kLight0On (13.384 s to 13.385 s), and the two frames either side
    // of where it lands a beat later (13.928 s).
    const TestImage before13400 = studio.screenshot("13.400");
    ASSERT_NO_FATAL_FAILURE(stepTo(15, 13.9));
    const TestImage before13900 = studio.screenshot("13.900");
    ASSERT_NO_FATAL_FAILURE(stepTo(1, 13.933));
    const TestImage before13933 = studio.screenshot("13.933");

    // The lanes span the strip's width inside the window's padding; the cut's first key is
    // drawn a few pixels left of its time. Its row is found by colour.
    const std::optional<TestImage> window = studio.grab();
    ASSERT_TRUE(window.has_value());
    const double pixelsPerSecond = (window->width - 16.0) / length;
    const int keyX = static_cast<int>(std::lround(8.0 + 13.384 * pixelsPerSecond - 4.0));
    int keyY = -1;
    for (int y = window->height - 1; y > window->height / 2 && keyY < 0; --y) {
        if (std::equal(kPositionKey, kPositionKey + 3, window->at(keyX, y))) {
            keyY = y;
        }
    }
    ASSERT_GE(keyY, 0) << "no position key drawn at x " << keyX;
    const int beatPixels = static_cast<int>(std::lround(kSecondsPerBeat * pixelsPerSecond));
    // Step by step, each seen by a frame of its own (a screenshot marks that a frame went by;
    // a frame takes seconds on a loaded software renderer).
    const auto pointTo = [&](int px) {
        return studio.xdotool(
            {"mousemove", "--window", studio.windowId(), "--sync", std::to_string(px), std::to_string(keyY)});
    };
    const auto frameGoesBy = [&] {
        return !studio.screenshot("13.933").pixels.empty();
    };
    ASSERT_TRUE(pointTo(keyX));
    ASSERT_TRUE(frameGoesBy());
    ASSERT_TRUE(studio.xdotool({"mousedown", "1"}));
    ASSERT_TRUE(frameGoesBy());
    ASSERT_TRUE(frameGoesBy());
    ASSERT_TRUE(pointTo(keyX + beatPixels / 2));
    ASSERT_TRUE(frameGoesBy());
    ASSERT_TRUE(pointTo(keyX + beatPixels));
    ASSERT_TRUE(frameGoesBy());
    ASSERT_TRUE(studio.xdotool({"mouseup", "1"}));
    ASSERT_TRUE(studio.waitForLog("Key changed: position {-150.0, 50.0, -532.014} at 13.92825 s"))
        << studio.process().standardOutput();

    const TestImage after13933 = studio.screenshot("13.933");
    ASSERT_NO_FATAL_FAILURE(stepTo(-1, 13.9));
    const TestImage after13900 = studio.screenshot("13.900");

    // A cut changes the whole picture from one frame to the next, a move a little: the cut
    // now falls between 13.9 s and 13.933 s, after which the camera is where it was just after
    // the cut before (the lights are alike in all these frames: light 0 is on from 13.384 s).
    const double there = difference(before13900, before13933);
    const double cut = difference(after13900, after13933);
    const double landing = difference(after13933, before13400);
    std::printf("mean difference 13.9 s to 13.933 s: %.2f before the drag, %.2f after; "
                "13.933 s after against 13.4 s before: %.2f\n",
                there, cut, landing);
    EXPECT_GT(cut, 4.0 * there) << cut << " against " << there;
    EXPECT_LT(landing, cut / 4.0) << landing << " against " << cut;

    ASSERT_TRUE(studio.key("ctrl+s"));
    ASSERT_TRUE(studio.waitForLog("Camera path saved to " + source)) << studio.process().standardOutput();
    std::string expected = original;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{kLight0On.seconds, ", "{13.92825, "},
                                   {"{13.385, ", "{13.92925, "}}) {
        ASSERT_NE(expected.find(from), std::string::npos) << from;
        expected.replace(expected.find(from), from.size(), to);
    }
    EXPECT_EQ(ev::tools::readFile(source), expected);
}

TEST_F(StudioKeys, ASourceItCannotReadIsNamedAndNothingIsEdited) {
    std::string broken = original;
    broken.replace(broken.find("{13.385, "), 9, "{13.385 + 1, ");
    ev::test::writeTextFile(source, broken);
    const std::string failed = studio.launch(args("45"));
    ASSERT_TRUE(failed.empty()) << failed;
    ASSERT_TRUE(studio.waitForLog("[ERROR]: Camera path not editable: " + source + ":"))
        << studio.process().standardOutput();
    const TestImage path = studio.screenshot("45.000");
    ASSERT_TRUE(studio.key("k"));
    ASSERT_TRUE(studio.key("ctrl+s"));
    ASSERT_TRUE(studio.waitForLog("Camera path: cannot save: " + source));
    EXPECT_EQ(studio.countInLog("Key set:"), 0u);
    EXPECT_EQ(studio.screenshot("45.000").pixels, path.pixels);
    EXPECT_EQ(ev::tools::readFile(source), broken);
}

} // namespace
