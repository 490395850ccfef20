// Small pieces of the studio: the driver's shader log located by file and line, the
// camera key lines in the path's own source format, the command line, and the file
// watcher that notices saves.
#include "DriverLog.h"
#include "FileWatcher.h"
#include "FlyCamera.h"
#include "Screenshot.h"
#include "StudioOptions.h"

#include "graphics/PerspectiveCamera.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace ev::studio;

TEST(StudioDriverLog, SourceNumbersBecomeTheFile) {
    const std::string log = "0:12(5): error: syntax error, unexpected IDENTIFIER\n"
                            "0(7) : error C0000: syntax error\n"
                            "\n"
                            "linker says no\n";
    EXPECT_EQ(DriverLog::locate("assets/shader/tonemap.frag", log),
              (std::vector<std::string>{
                  "assets/shader/tonemap.frag:12:5: error: syntax error, unexpected IDENTIFIER",
                  "assets/shader/tonemap.frag:7: error C0000: syntax error",
                  "assets/shader/tonemap.frag: linker says no"}));
    EXPECT_TRUE(DriverLog::locate("x", std::string("\0", 1)).empty());
}

TEST(StudioFlyCamera, KeyLinesAreWrittenAsTheCameraPathWritesItsKeys) {
    FlyCamera camera;
    camera.startAt({-150.0f, 50.0f, -4527.847f}, {0.0f, -40.0f, 20.5f});
    EXPECT_EQ(camera.keyLines(13.384), "{13.384, {-150.0f, 50.0f, -4527.847f}}, // position\n"
                                       "{13.384, {0.0f, -40.0f, 20.5f}}, // rotation");
    camera.turn(0.0, 10000.0);
    EXPECT_FLOAT_EQ(camera.getRotation().x, -89.0f) << "no looping over the top";
}

// What the scene's camera sees of a fixed point before and after a move: forward brings it
// nearer along the line of sight, right moves it left in the view, up moves it down, by the
// speed (600 units a second) times the time, whatever way the camera is turned.
TEST(StudioFlyCamera, MovesAlongTheAxesTheSceneCameraLooksAlong) {
    struct Case {
        glm::vec3 rotation;
        float forward, right, up;
        double seconds;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 1.0},         {{0.0f, -40.0f, 20.5f}, 1.0f, 0.0f, 0.0f, 0.5},
        {{0.0f, 90.0f, 0.0f}, 0.0f, 1.0f, 0.0f, 1.0},        {{35.0f, 0.0f, 90.0f}, 0.0f, 0.0f, 1.0f, 1.0},
        {{-20.0f, 130.0f, 10.0f}, -0.5f, 1.0f, -1.0f, 0.25},
    };
    const glm::vec3 start(-150.0f, 50.0f, -4527.847f);
    const glm::vec4 point(300.0f, -80.0f, -5000.0f, 1.0f);
    for (const Case& c : cases) {
        FlyCamera fly;
        fly.startAt(start, c.rotation);
        ev::graphics::PerspectiveCamera seen;
        seen.setPose(start, c.rotation);
        const glm::vec3 before(seen.getView() * point);
        fly.move(c.forward, c.right, c.up, c.seconds);
        seen.setPose(fly.getPosition(), fly.getRotation());
        const glm::vec3 after(seen.getView() * point);
        const float distance = 600.0f * static_cast<float>(c.seconds);
        const glm::vec3 expected = glm::vec3(-c.right, -c.up, c.forward) * distance;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(after[axis] - before[axis], expected[axis], 0.05f)
                << "rotation " << c.rotation.x << "," << c.rotation.y << "," << c.rotation.z << " axis "
                << axis;
        }
        EXPECT_EQ(fly.getRotation(), c.rotation) << "moving does not turn";
    }
    // One pose in world terms: yawed 40° to the right of −z, level, the roll changing nothing.
    FlyCamera camera;
    camera.startAt(start, {0.0f, -40.0f, 20.5f});
    camera.move(1.0f, 0.0f, 0.0f, 1.0);
    const float s40 = 0.6427876f, c40 = 0.7660444f;
    EXPECT_NEAR(camera.getPosition().x, -150.0f + 600.0f * s40, 1e-2f);
    EXPECT_NEAR(camera.getPosition().y, 50.0f, 1e-2f);
    EXPECT_NEAR(camera.getPosition().z, -4527.847f - 600.0f * c40, 1e-2f);
}

TEST(StudioOptions, ParsesItsFlagsAndRefusesNonsense) {
    std::string error;
    const auto options =
        StudioOptions::parse({"--size", "640x360", "--at", "45", "--paused", "--assets", "x/assets"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->width, 640);
    EXPECT_EQ(options->height, 360);
    EXPECT_DOUBLE_EQ(options->at, 45.0);
    EXPECT_TRUE(options->paused);
    EXPECT_EQ(options->assets, "x/assets");
    struct Bad {
        std::vector<std::string> args;
        std::string message;
    };
    const Bad bads[] = {
        {{"--size", "640"}, "--size wants WIDTHxHEIGHT (64 to 16384 each), not 640"},
        {{"--size", "32x32"}, "--size wants WIDTHxHEIGHT (64 to 16384 each), not 32x32"},
        {{"--at", "-1"}, "--at wants a time in seconds (0 or more), not -1"},
        {{"--at", "nan"}, "--at wants a time in seconds (0 or more), not nan"},
        {{"--at", "3s"}, "--at wants a time in seconds (0 or more), not 3s"},
        {{"--at"}, "--at needs a value"},
        {{"--paused", "--loud"}, "--loud needs a value"},
        {{"--loud", "x"}, "unknown argument --loud"},
        {{"stray"}, "unknown argument stray"},
    };
    for (const Bad& bad : bads) {
        error.clear();
        EXPECT_FALSE(StudioOptions::parse(bad.args, error)) << bad.message;
        EXPECT_EQ(error, bad.message);
    }
    EXPECT_EQ(Screenshot::nameFor(45.0), "45.000");
}

// Writes text of the file's own length; waits (briefly) until the file system's clock has moved
// past the file's last time, as it has for any save a person makes.
void rewriteSameLength(const std::string& file, const std::string& text) {
    ASSERT_EQ(std::filesystem::file_size(file), text.size());
    const auto before = std::filesystem::last_write_time(file);
    for (int attempt = 0; attempt < 200; ++attempt) {
        ev::test::writeTextFile(file, text);
        if (std::filesystem::last_write_time(file) != before) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    FAIL() << "the file's time did not move in 2 s";
}

TEST(StudioFileWatcher, ReportsASaveOnceAndAFileThatCameBack) {
    ev::test::TempDir dir("ev-watch");
    const std::string file = dir.file("a.frag");
    ev::test::writeTextFile(file, "one");
    FileWatcher watcher;
    watcher.watch(file);
    EXPECT_TRUE(watcher.changed().empty());
    ev::test::writeTextFile(file, "two, longer");
    EXPECT_EQ(watcher.changed(), std::vector<std::string>{file});
    EXPECT_TRUE(watcher.changed().empty()) << "reported once";
    rewriteSameLength(file, "TWO, LONGER");
    EXPECT_EQ(watcher.changed(), std::vector<std::string>{file}) << "a save that keeps the size";
    std::filesystem::remove(file);
    EXPECT_TRUE(watcher.changed().empty()) << "a missing file is waited for";
    ev::test::writeTextFile(file, "three");
    EXPECT_EQ(watcher.changed(), std::vector<std::string>{file});
}

} // namespace
