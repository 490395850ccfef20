// The Windows package run the way a compo machine runs it: unpacked into a folder of its
// own and started from there, here through Wine on a private X server, with Mesa's llvmpipe
// behind Wine's WGL. Watched from outside like the native demo: its console lines, its
// window title, a frame, its keys, its exit status and the GL errors Mesa reports.
//
// Needs EV_WINE (Wine's loader), WINEPREFIX (a prefix made once beforehand) and
// EV_WINDOWS_PACKAGE (the zip); `make test-windows` sets all three. With EV_WINDOWS_SCREENSHOT
// set, the frame the lit-hall check looks at is also saved there as a PNG.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/FrameBrightness.h"
#include "support/GlErrorLines.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

namespace {

using ev::tools::ChildProcess;
using ev::tools::PrivateDisplay;
using ev::tools::runCommand;

// Wine starts its own services first; then the scene compiles its shaders and loads its
// models on a software renderer, on a machine that may be busy.
constexpr double kStartTimeout = 300;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 360;
// Wine's own audio drivers switched off: the demo finds no audio device, whatever the machine has.
constexpr const char* kWineDllOverrides = "mscoree,mshtml,winealsa.drv,winepulse.drv,wineoss.drv=";

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Console lines without their ends: Windows' text-mode console output ends each with CR LF.
std::vector<std::string> consoleLines(const std::string& text) {
    std::vector<std::string> lines = ev::tools::splitLines(text);
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
    return lines;
}

std::vector<std::string> linesOfLevel(const std::string& text, const std::string& level) {
    const std::string head = "[Ember Vale][" + level + "]: ";
    std::vector<std::string> out;
    for (const std::string& line : consoleLines(text)) {
        if (line.rfind(head, 0) == 0) {
            out.push_back(line.substr(head.size()));
        }
    }
    return out;
}

class WindowsPackage : public testing::Test {
protected:
    void SetUp() override {
        wine = environmentValue("EV_WINE");
        prefix = environmentValue("WINEPREFIX");
        package = environmentValue("EV_WINDOWS_PACKAGE");
        if (wine.empty() || prefix.empty() || package.empty()) {
            GTEST_SKIP()
                << "EV_WINE, WINEPREFIX and EV_WINDOWS_PACKAGE are not all set (make test-windows sets them)";
        }
        ASSERT_TRUE(std::filesystem::exists(package)) << package;
        ASSERT_FALSE(x.name().empty()) << x.error();
        ChildProcess unzip({"cmake", "-E", "tar", "xf", package}, {}, folder.path());
        ASSERT_EQ(unzip.wait(120), 0) << unzip.standardError();
        ASSERT_TRUE(std::filesystem::exists(folder.file("ember_vale.exe")));
        ASSERT_TRUE(std::filesystem::exists(folder.file("assets/settings.ini")));
    }

    // Starts the program from the unpacked folder and waits until its frame loop runs.
    void launch(std::vector<std::string> extra = {}) {
        env = x.environment();
        env.insert(env.end(), {"WINEPREFIX=" + prefix, "WINEDEBUG=fixme-all",
                               std::string("WINEDLLOVERRIDES=") + kWineDllOverrides, "MESA_DEBUG=1"});
        env.insert(env.end(), extra.begin(), extra.end());
        demo = std::make_unique<ChildProcess>(std::vector<std::string>{wine, "ember_vale.exe"}, env,
                                              folder.path());
        ASSERT_TRUE(demo->waitForOutput("Running Application!", kStartTimeout))
            << demo->standardOutput() << demo->standardError();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((id = windowId()).empty() && std::chrono::steady_clock::now() < end && demo->running()) {
            sleepSeconds(0.5);
        }
        ASSERT_FALSE(id.empty()) << "no window titled Ember Vale";
    }

    std::string windowId() {
        auto [status, out] = runCommand({"xdotool", "search", "--name", "^Ember Vale \\|"}, 10, env);
        const std::vector<std::string> ids = ev::tools::splitLines(out);
        return status == 0 && !ids.empty() ? ids.front() : std::string();
    }

    std::string title() {
        const std::vector<std::string> out =
            ev::tools::splitLines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
        return out.empty() ? std::string() : out.front();
    }

    // Seconds since the scene started, from the title's last field; -1 when unreadable.
    double titleSeconds() {
        const std::string text = title();
        const size_t bar = text.rfind("| ");
        return bar == std::string::npos ? -1.0 : std::atof(text.c_str() + bar + 2);
    }

    void waitForSceneSeconds(double seconds, double timeout = 180) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (titleSeconds() < seconds && std::chrono::steady_clock::now() < end && demo->running()) {
            sleepSeconds(0.5);
        }
        ASSERT_GE(titleSeconds(), seconds) << "the scene clock did not advance: " << title();
    }

    // Waits for the program to end and returns its exit status.
    int ended(double timeout) {
        const std::optional<int> status = demo->wait(timeout);
        EXPECT_TRUE(status.has_value()) << "the program did not end";
        return status.value_or(-1);
    }

    // What every run must show: the start-up lines in order, only tagged lines on the
    // console, the one warning of the missing audio device, no error line and no GL error.
    void expectCleanConsole() {
        const std::string out = demo->standardOutput();
        const std::vector<std::string> info = linesOfLevel(out, "INFO");
        ASSERT_GE(info.size(), 4u) << out;
        EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 3),
                  (std::vector<std::string>{"Initializing Audio Engine...", "Creating Window...",
                                            "Settings User Callbacks..."}));
        EXPECT_THAT(info, testing::Contains("Running Application!"));
        for (const std::string& line : consoleLines(out)) {
            EXPECT_THAT(line, testing::MatchesRegex(R"(\[Ember Vale\]\[(INFO|WARN|ERROR|DEBUG)\]: .*)"));
        }
        EXPECT_THAT(linesOfLevel(out, "ERROR"), testing::IsEmpty());
        // Of the warnings, exactly one speaks of sound: the missing device, and nothing tries to play.
        std::vector<std::string> soundWarnings;
        for (const std::string& warning : linesOfLevel(out, "WARN")) {
            if (warning.find("sound") != std::string::npos || warning.find("audio") != std::string::npos) {
                soundWarnings.push_back(warning);
            }
        }
        ASSERT_EQ(soundWarnings.size(), 1u) << out;
        EXPECT_THAT(soundWarnings.front(), testing::MatchesRegex("No audio.*: running without sound"));
        // Wine hands the package Mesa's software rasteriser: the notice says so with advice a
        // Windows user can follow (the package has no build tree and no capture tool).
        std::vector<std::string> softwareNotices;
        for (const std::string& warning : linesOfLevel(out, "WARN")) {
            if (warning.rfind("Software renderer (", 0) == 0) {
                softwareNotices.push_back(warning);
            }
        }
        ASSERT_EQ(softwareNotices.size(), 1u) << out;
        EXPECT_THAT(softwareNotices.front(), testing::HasSubstr("OpenGL 4.5 driver"));
        EXPECT_THAT(softwareNotices.front(), testing::Not(testing::HasSubstr("make run")));
        EXPECT_THAT(softwareNotices.front(), testing::Not(testing::HasSubstr("build/")));

        EXPECT_THAT(ev::test::glErrorLines(demo->standardError(), out), testing::IsEmpty());
    }

    PrivateDisplay x{kScreenWidth, kScreenHeight};
    ev::test::TempDir folder{"ev-windows-package"};
    std::string wine, prefix, package;
    std::vector<std::string> env;
    std::unique_ptr<ChildProcess> demo;
    std::string id;
};

TEST_F(WindowsPackage, ShowsTheLitHallAndEndsOnEscapeWithStatusZero) {
    launch();
    const std::regex format(R"(Ember Vale \| FPS: [0-9]+ \| ([0-9]+\.[0-9]{6}|inf)ms \| [0-9]+\.[0-9]{6})");
    const std::string first = title();
    EXPECT_TRUE(std::regex_match(first, format)) << first;

    // By six seconds the far tube and its neighbours light the hall.
    waitForSceneSeconds(6.0);
    const std::string later = title();
    EXPECT_TRUE(std::regex_match(later, format)) << later;
    EXPECT_NE(first, later) << "the title is refreshed every frame";
    const std::optional<ev::tools::RgbImage> frame = ev::test::grabXWindow(x.name(), std::stoul(id));
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->width, kScreenWidth) << "the window fills the screen";
    EXPECT_EQ(frame->height, kScreenHeight);
    const ev::test::Brightness brightness = ev::test::measureBrightness(*frame);
    EXPECT_GT(brightness.litShare, 0.25) << "the hall is dark";
    EXPECT_GT(brightness.peak, 128) << "no light source is seen";
    if (const std::string shot = environmentValue("EV_WINDOWS_SCREENSHOT"); !shot.empty()) {
        std::string error;
        EXPECT_TRUE(ev::tools::png::write(shot, *frame, error)) << error;
    }

    ASSERT_EQ(runCommand({"xdotool", "key", "--window", id, "Escape"}, 10, env).first, 0);
    EXPECT_EQ(ended(60), 0);
    EXPECT_THAT(demo->standardOutput(), testing::Not(testing::HasSubstr("Closing Application")));
    expectCleanConsole();
}

TEST_F(WindowsPackage, ClosingTheWindowEndsWithTheShutdownLinesAndStatusZero) {
    launch();
    waitForSceneSeconds(1.0);
    ASSERT_EQ(runCommand({EV_BINARY_DIR "/ev_xclose", "Ember Vale"}, 10, env).first, 0);
    EXPECT_EQ(ended(120), 0);
    const std::vector<std::string> info = linesOfLevel(demo->standardOutput(), "INFO");
    ASSERT_GE(info.size(), 3u);
    EXPECT_EQ(
        std::vector<std::string>(info.end() - 3, info.end()),
        (std::vector<std::string>{"Running Application!", "Closing Application", "Application Closed"}));
    expectCleanConsole();
}

} // namespace
