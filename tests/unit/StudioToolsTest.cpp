// Small pieces of the studio: the driver's shader log located by file and line, the
// camera key lines in the path's own source format, the command line, and the file
// watcher that notices saves.
#include "DriverLog.h"
#include "FileWatcher.h"
#include "FlyCamera.h"
#include "Screenshot.h"
#include "StudioOptions.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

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
    camera.move(1.0f, 0.0f, 0.0f, 1.0); // forward is the camera's −z, turned by its rotation
    EXPECT_NE(camera.getPosition(), glm::vec3(-150.0f, 50.0f, -4527.847f));
    camera.turn(0.0, 10000.0);
    EXPECT_FLOAT_EQ(camera.getRotation().x, -89.0f) << "no looping over the top";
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
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--size", "640"}, {"--at", "-1"}, {"--at", "nan"}, {"--at"}, {"--loud"}}) {
        EXPECT_FALSE(StudioOptions::parse(bad, error)) << bad.front();
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(Screenshot::nameFor(45.0), "45.000");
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
    std::filesystem::remove(file);
    EXPECT_TRUE(watcher.changed().empty()) << "a missing file is waited for";
    ev::test::writeTextFile(file, "three");
    EXPECT_EQ(watcher.changed(), std::vector<std::string>{file});
}

} // namespace
