// The real demo program watched from outside, on a private X server: its console
// lines, its window title, and how it ends (window closed, Escape released).
#include "support/ChildProcess.h"
#include "support/XvfbServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

namespace {

using ev::test::ChildProcess;
using ev::test::runCommand;
using ev::test::XvfbServer;

constexpr double kStartTimeout = 180; // the scene compiles shaders and loads models on a software GL

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> infoLines(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& line : lines(text)) {
        if (line.rfind("[Ember Vale][INFO]: ", 0) == 0) {
            out.push_back(line.substr(20));
        }
    }
    return out;
}

class DemoProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().empty()) << "could not start Xvfb";
        env = x.environment();
        env.push_back("SDL_AUDIODRIVER=dummy");
        demo = std::make_unique<ChildProcess>(std::vector<std::string>{EV_BINARY_DIR "/ember_vale"}, env);
        ASSERT_TRUE(demo->waitForOutput("Running Application!", kStartTimeout))
            << demo->standardOutput() << demo->standardError();
    }

    std::string windowId() {
        auto [status, out] = runCommand({"xdotool", "search", "--name", "^Ember Vale"}, 10, env);
        return status == 0 && !out.empty() ? lines(out).front() : std::string();
    }

    std::string title(const std::string& id) {
        const std::vector<std::string> out =
            lines(runCommand({"xdotool", "getwindowname", id}, 10, env).second);
        return out.empty() ? std::string() : out.front();
    }

    XvfbServer x{320, 240}; // the window covers the screen: a small one keeps software frames quick
    std::vector<std::string> env;
    std::unique_ptr<ChildProcess> demo;
};

TEST_F(DemoProgram, ClosingTheWindowEndsWithTheShutdownLinesAndStatusZero) {
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    const std::regex format(R"(Ember Vale \| FPS: [0-9]+ \| ([0-9]+\.[0-9]{6}|inf)ms \| [0-9]+\.[0-9]{6})");
    const std::string first = title(id);
    EXPECT_TRUE(std::regex_match(first, format)) << first;
    // A software-rendered frame can take a while on a busy machine: wait for the next one.
    std::string later = first;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (later == first && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        later = title(id);
    }
    EXPECT_TRUE(std::regex_match(later, format)) << later;
    EXPECT_NE(first, later) << "the title is refreshed every frame";

    EXPECT_EQ(runCommand({EV_BINARY_DIR "/ev_xclose", "Ember Vale"}, 10, env).first, 0);
    const std::optional<int> status = demo->wait(60);
    ASSERT_TRUE(status.has_value()) << "the program did not end after its window was closed";
    EXPECT_EQ(*status, 0);

    const std::vector<std::string> info = infoLines(demo->standardOutput());
    ASSERT_GE(info.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(info.begin(), info.begin() + 3),
              (std::vector<std::string>{"Initializing Audio Engine...", "Creating Window...",
                                        "Settings User Callbacks..."}));
    EXPECT_EQ(
        std::vector<std::string>(info.end() - 3, info.end()),
        (std::vector<std::string>{"Running Application!", "Closing Application", "Application Closed"}));
    for (const std::string& line : lines(demo->standardOutput())) {
        EXPECT_THAT(line, testing::MatchesRegex(R"(\[Ember Vale\]\[(INFO|WARN|ERROR|DEBUG)\]: .*)"));
    }
}

TEST_F(DemoProgram, ReleasingEscapeEndsAtOnceWithStatusZero) {
    const std::string id = windowId();
    ASSERT_FALSE(id.empty());
    runCommand({"xdotool", "key", "--window", id, "Escape"}, 10, env);
    const std::optional<int> status = demo->wait(30);
    ASSERT_TRUE(status.has_value()) << "the program did not end on Escape";
    EXPECT_EQ(*status, 0);
    EXPECT_THAT(demo->standardOutput(), testing::Not(testing::HasSubstr("Closing Application")));
}

} // namespace
