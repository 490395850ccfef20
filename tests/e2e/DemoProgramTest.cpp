// The real demo program watched from outside, on a private X server: its console
// lines, its window title, its keys, a resize, its sound on SDL's disk driver, GL
// errors under MESA_DEBUG, and how it ends (window closed, Escape released).
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "common/PrivateDisplay.h"
#include "support/GlErrorLines.h"
#include "support/LogLines.h"
#include "support/TestFiles.h"
#include "support/WindowGrab.h"

#include "dsp/WavFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using ev::test::infoLines;
using ev::tools::ChildProcess;
using ev::tools::PrivateDisplay;
using ev::tools::runCommand;
using ev::tools::splitLines;

constexpr double kStartTimeout = 180; // the scene compiles shaders and loads models on a software GL
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr const char* kSoundtrack = "assets/audio/ember_vale.wav";

// The lines the program writes without the log tag (the key handler's rotations).
std::vector<std::string> untaggedLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : splitLines(text)) {
        if (line.rfind("[Ember Vale]", 0) != 0) {
            out.push_back(line);
        }
    }
    return out;
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class DemoProgram : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(x.name().empty()) << "could not start Xvfb"; }

    // Starts the demo with extra environment entries and waits until its loop runs.
    void launch(std::vector<std::string> extra = {}) {
        env = x.environment();
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.insert(env.end(), extra.begin(), extra.end());
        demo = std::make_unique<ChildProcess>(std::vector<std::string>{EV_BINARY_DIR "/ember_vale"}, env);
        ASSERT_TRUE(demo->waitForOutput("Running Application!", kStartTimeout))
            << demo->standardOutput() << demo->standardError();
        id = windowId();
        ASSERT_FALSE(id.empty()) << "no window titled Ember Vale";
    }

    std::string windowId() {
        auto [status, out] = runCommand({"xdotool", "search", "--name", "^Ember Vale"}, 10, env);
        return status == 0 && !out.empty() ? splitLines(out).front() : std::string();
    }

    std::string title() {
        const std::vector<std::string> out =
            splitLines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
        return out.empty() ? std::string() : out.front();
    }

    // Seconds since the scene started, from the title's last field; -1 when unreadable.
    double titleSeconds() {
        const std::string text = title();
        const size_t bar = text.rfind("| ");
        return bar == std::string::npos ? -1.0 : std::atof(text.c_str() + bar + 2);
    }

    void waitForSceneSeconds(double seconds, double timeout = 120) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        while (titleSeconds() < seconds && std::chrono::steady_clock::now() < end && demo->running()) {
            sleepSeconds(0.2);
        }
        ASSERT_GE(titleSeconds(), seconds) << "the scene clock did not advance: " << title();
    }

    // Waits until the title has changed `frames` times: the loop has polled its events
    // since the moment of the call (what was sent before has been handled).
    void waitForFrames(int frames, double timeout = 60) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
        std::string last = title();
        for (int seen = 0; seen < frames;) {
            ASSERT_TRUE(std::chrono::steady_clock::now() < end && demo->running())
                << "the title stopped changing: " << last;
            sleepSeconds(0.1);
            const std::string now = title();
            seen += now != last;
            last = now;
        }
    }

    void key(const std::string& action, const std::string& name) {
        EXPECT_EQ(runCommand({"xdotool", action, "--window", id, name}, 10, env).first, 0);
    }

    // Closes the window and expects the shutdown lines and status 0.
    void closeCleanly() {
        EXPECT_EQ(runCommand({EV_BINARY_DIR "/ev_xclose", "Ember Vale"}, 10, env).first, 0);
        const std::optional<int> status = demo->wait(60);
        ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
        EXPECT_EQ(*status, 0);
        const std::vector<std::string> info = infoLines(demo->standardOutput());
        ASSERT_GE(info.size(), 2u);
        EXPECT_EQ(std::vector<std::string>(info.end() - 2, info.end()),
                  (std::vector<std::string>{"Closing Application", "Application Closed"}));
    }

    PrivateDisplay x{kScreenWidth, kScreenHeight};
    std::vector<std::string> env;
    std::unique_ptr<ChildProcess> demo;
    std::string id;
};

TEST_F(DemoProgram, ClosingTheWindowEndsWithTheShutdownLinesAndStatusZero) {
    launch();
    const std::regex format(R"(Ember Vale \| FPS: [0-9]+ \| ([0-9]+\.[0-9]{6}|inf)ms \| [0-9]+\.[0-9]{6})");
    const std::string first = title();
    EXPECT_TRUE(std::regex_match(first, format)) << first;
    // Refreshed every frame; a frame of a software renderer on a busy machine can take seconds.
    std::string later = first;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (later == first && std::chrono::steady_clock::now() < end) {
        sleepSeconds(0.5);
        later = title();
    }
    EXPECT_TRUE(std::regex_match(later, format)) << later;
    EXPECT_NE(first, later) << "the title is refreshed every frame";

    closeCleanly();
    const std::vector<std::string> info = infoLines(demo->standardOutput());
    ASSERT_GE(info.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 3),
              (std::vector<std::string>{"Initializing Audio Engine...", "Creating Window...",
                                        "Settings User Callbacks..."}));
    EXPECT_EQ(
        std::vector<std::string>(info.end() - 3, info.end()),
        (std::vector<std::string>{"Running Application!", "Closing Application", "Application Closed"}));
    for (const std::string& line : splitLines(demo->standardOutput())) {
        EXPECT_THAT(line, testing::MatchesRegex(R"(\[Ember Vale\]\[(INFO|WARN|ERROR|DEBUG)\]: .*)"));
    }
}

// Xvfb offers only Mesa's software rasteriser: the demo says so once, before its loop
// starts, with the frame rate to expect and how to render the film instead.
TEST_F(DemoProgram, OnASoftwareRendererSaysSoOnceWithTheRateToExpectAndTheFilmCommand) {
    launch();
    std::vector<std::string> notices;
    bool loopStarted = false;
    for (const std::string& line : splitLines(demo->standardOutput())) {
        loopStarted = loopStarted || line.find("Running Application!") != std::string::npos;
        if (line.find("oftware renderer") != std::string::npos) {
            EXPECT_FALSE(loopStarted) << "said after the frame loop started: " << line;
            notices.push_back(line);
        }
    }
    ASSERT_EQ(notices.size(), 1u) << demo->standardOutput();
    const std::string& notice = notices.front();
    EXPECT_THAT(notice, testing::StartsWith("[Ember Vale][WARN]: Software renderer (llvmpipe"));
    std::smatch rate;
    ASSERT_TRUE(std::regex_search(
        notice, rate, std::regex(R"(about ([0-9]+\.[0-9]) frames per second at [0-9]+x[0-9]+\.)")))
        << notice;
    EXPECT_GT(std::stod(rate[1]), 0.0);
    EXPECT_THAT(notice, testing::HasSubstr("make run without a display"));
    EXPECT_THAT(notice, testing::HasSubstr("build/ember_vale_capture --size 640x360 --fps 30 --out "));
    closeCleanly();
}

TEST_F(DemoProgram, ReleasingEscapeEndsAtOnceWithStatusZero) {
    launch();
    key("key", "Escape");
    const std::optional<int> status = demo->wait(30);
    ASSERT_TRUE(status.has_value()) << "the program did not end on Escape";
    EXPECT_EQ(*status, 0);
    EXPECT_THAT(demo->standardOutput(), testing::Not(testing::HasSubstr("Closing Application")));
}

TEST_F(DemoProgram, RotationKeysTurnTheStartOrientationOnRelease) {
    launch();
    key("keydown", "d");
    ASSERT_NO_FATAL_FAILURE(waitForFrames(2));
    EXPECT_THAT(untaggedLines(demo->standardOutput()), testing::IsEmpty()) << "a press alone does nothing";
    key("keyup", "d");
    ASSERT_TRUE(demo->waitForOutput("10,0, 0\n", 30)) << demo->standardOutput();
    key("key", "a");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (untaggedLines(demo->standardOutput()).size() < 2 && std::chrono::steady_clock::now() < end) {
        sleepSeconds(0.1);
    }
    EXPECT_EQ(untaggedLines(demo->standardOutput()), (std::vector<std::string>{"10,0, 0", "0,0, 0"}));
    closeCleanly();
}

// The window shrinks under the running program: it goes on drawing into the new size
// (with the bars it computed at start-up), answers keys and closes cleanly.
TEST_F(DemoProgram, ResizedWindowKeepsRunning) {
    launch();
    const int bar = kScreenHeight / 10; // letterbox height fixed at start-up
    ASSERT_EQ(runCommand({"xdotool", "windowsize", id, "500", "300"}, 10, env).first, 0);

    // Wait for a frame drawn at the new size: bars of the old height, picture in between.
    const auto bandShown = [&](const ev::tools::RgbImage& image) {
        auto lit = [&](int y) {
            int count = 0;
            for (int x = 0; x < image.width; ++x) {
                count += image.at(x, y)[0] + image.at(x, y)[1] + image.at(x, y)[2] > 0;
            }
            return count;
        };
        return lit(bar) > image.width / 10 && lit(image.height - bar - 1) > image.width / 10;
    };
    std::optional<ev::tools::RgbImage> image;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        sleepSeconds(0.5);
        image = ev::test::grabXWindow(x.name(), std::stoul(id));
    } while (std::chrono::steady_clock::now() < end &&
             !(image && image->width == 500 && image->height == 300 && bandShown(*image)));
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 500);
    ASSERT_EQ(image->height, 300);
    EXPECT_TRUE(bandShown(*image)) << "no picture between the bars after the resize";
    for (int y : {0, bar - 1, image->height - bar, image->height - 1}) {
        for (int x = 0; x < image->width; ++x) {
            ASSERT_EQ(image->at(x, y)[0] | image->at(x, y)[1] | image->at(x, y)[2], 0)
                << "bar pixel (" << x << ", " << y << ") is not black";
        }
    }

    ASSERT_NO_FATAL_FAILURE(waitForSceneSeconds(titleSeconds() + 0.5, 60))
        << "the frame loop stopped after the resize";
    key("key", "d");
    EXPECT_TRUE(demo->waitForOutput("10,0, 0\n", 30)) << "no answer to a key after the resize";
    closeCleanly();
}

// The soundtrack, played by the scene at start-up, reaches the audio device unchanged:
// SDL's disk driver records what the engine mixes.
TEST_F(DemoProgram, SoundtrackReachesTheAudioDevice) {
    if (!std::filesystem::exists(kSoundtrack)) {
        GTEST_SKIP() << "no soundtrack at " << kSoundtrack << " (the build generates it): nothing to play";
    }
    ev::test::TempDir dir("ev-disk-audio");
    const std::string recording = dir.file("device.raw");
    std::string error;
    const std::optional<ev::synth::PcmAudio> wav = ev::synth::WavFile::read(kSoundtrack, error);
    ASSERT_TRUE(wav.has_value()) << error;
    // The build writes it in the device's format, so the engine passes its samples through.
    ASSERT_EQ(wav->channels, 2);
    ASSERT_EQ(wav->sampleRate, 44100);
    const auto firstInFile =
        std::find_if(wav->samples.begin(), wav->samples.end(), [](int16_t s) { return s != 0; });
    constexpr size_t kCompared = 44100; // half a second of stereo samples
    ASSERT_GE(static_cast<size_t>(wav->samples.end() - firstInFile), kCompared);

    // The disk driver plays in real time: wait until the device has the stretch to compare.
    const auto recorded = [&] {
        const std::string raw = ev::tools::readFile(recording);
        std::vector<int16_t> samples(raw.size() / 2);
        std::memcpy(samples.data(), raw.data(), samples.size() * 2);
        return samples;
    };
    const auto soundFrom = [](const std::vector<int16_t>& samples) {
        return std::find_if(samples.begin(), samples.end(), [](int16_t s) { return s != 0; });
    };
    ASSERT_NO_FATAL_FAILURE(launch({"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording}));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<int16_t> heard = recorded();
    while (static_cast<size_t>(heard.end() - soundFrom(heard)) < kCompared &&
           std::chrono::steady_clock::now() < end && demo->running()) {
        sleepSeconds(0.2);
        heard = recorded();
    }
    closeCleanly();

    heard = recorded();
    const auto firstSound = soundFrom(heard);
    ASSERT_NE(firstSound, heard.end()) << "only silence reached the device";
    ASSERT_GE(static_cast<size_t>(heard.end() - firstSound), kCompared)
        << "less than half a second of sound reached the device";
    EXPECT_TRUE(std::equal(firstSound, firstSound + kCompared, firstInFile))
        << "the device did not receive the soundtrack's samples";
}

TEST_F(DemoProgram, RunsWithoutGlErrorsUnderMesaDebug) {
    launch({"MESA_DEBUG=1"});
    waitForSceneSeconds(3.0);
    closeCleanly();
    EXPECT_THAT(ev::test::glErrorLines(demo->standardError(), demo->standardOutput()), testing::IsEmpty());
}

} // namespace
