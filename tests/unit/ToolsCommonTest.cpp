// The Linux helpers the capture, the tests and the benchmarks share: a child's
// environment, working directory, output and exit status, and a private X server
// that accepts clients once started and is gone once stopped.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PrivateDisplay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using ev::tools::ChildProcess;
using ev::tools::runCommand;

TEST(ChildProcess, RunsWithTheEnvironmentAndDirectoryItIsGiven) {
    setenv("EV_TOOLS_COMMON_KEPT", "kept", 1);
    setenv("EV_TOOLS_COMMON_REMOVED", "there", 1);
    const std::string dir = ev::tools::makeTempDir("ev-common");
    const auto [status, out] = runCommand(
        {"sh", "-c", "echo \"$EV_TOOLS_COMMON_KEPT ${EV_TOOLS_COMMON_REMOVED:-gone} $EXTRA\"; pwd"}, 30,
        {"EV_TOOLS_COMMON_REMOVED", "EXTRA=added"}, dir);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "kept gone added\n" + std::filesystem::canonical(dir).string() + "\n");
    std::filesystem::remove_all(dir);
}

TEST(ChildProcess, ReportsHowTheChildEnded) {
    struct Case {
        std::vector<std::string> argv;
        std::string workingDirectory;
        int status;
    };
    const Case cases[] = {
        {{"sh", "-c", "exit 3"}, "", 3},
        {{"sh", "-c", "kill -TERM $$"}, "", 128 + SIGTERM},
        {{"ev-no-such-program"}, "", 127},
        {{"true"}, "/nonexistent-dir", 126},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runCommand(c.argv, 30, {}, c.workingDirectory).first, c.status) << c.argv[0];
    }
}

TEST(ChildProcess, CapturesBothStreamsWhileItRunsAndIsKilledWhenDropped) {
    auto child = std::make_unique<ChildProcess>(
        // The complaint before the word waited for: once "ready" is there, so is the complaint.
        std::vector<std::string>{"sh", "-c", "echo complaint >&2; echo ready; exec sleep 600"});
    ASSERT_TRUE(child->waitForOutput("ready", 30));
    EXPECT_TRUE(child->running());
    EXPECT_EQ(child->wait(0.1), std::nullopt);
    EXPECT_EQ(child->standardError(), "complaint\n");
    const pid_t pid = child->pid();
    child.reset();
    EXPECT_NE(kill(pid, 0), 0) << "the child outlived its handle";
}

// Every child keeps its captured output in a folder of its own under the temporary
// directory; however the child ended, the folder goes with the handle (thousands of
// test runs must not pile them up).
TEST(ChildProcess, LeavesNoFolderBehindHoweverTheChildEnded) {
    const std::string scratch = ev::tools::makeTempDir("ev-common-tmp");
    ASSERT_FALSE(scratch.empty());
    const char* previous = std::getenv("TMPDIR");
    const std::string restore = previous ? previous : "";
    setenv("TMPDIR", scratch.c_str(), 1);
    {
        EXPECT_EQ(runCommand({"sh", "-c", "echo out; echo err >&2"}, 30).first, 0);
        EXPECT_EQ(runCommand({"ev-no-such-program"}, 30).first, 127);
        EXPECT_EQ(runCommand({"sleep", "600"}, 0.2).first, -1) << "timed out, killed with its handle";
        ChildProcess running({"sh", "-c", "echo ready; exec sleep 600"});
        ASSERT_TRUE(running.waitForOutput("ready", 30));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch), {}), 1)
            << "the running child's output folder is where it is expected";
        ChildProcess reaped({"true"});
        EXPECT_EQ(reaped.wait(30), 0);
    }
    previous ? setenv("TMPDIR", restore.c_str(), 1) : unsetenv("TMPDIR");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_THAT(left, testing::IsEmpty());
    std::filesystem::remove_all(scratch);
}

TEST(PrivateDisplay, AcceptsClientsOnceStartedAndIsGoneOnceStopped) {
    std::string name;
    {
        const ev::tools::PrivateDisplay display(320, 200);
        ASSERT_FALSE(display.name().empty()) << display.error();
        name = display.name();
        const auto [status, out] = runCommand({"xdpyinfo"}, 30, display.environment());
        EXPECT_EQ(status, 0);
        EXPECT_NE(out.find("320x200 pixels"), std::string::npos) << out;
    }
    EXPECT_NE(runCommand({"xdpyinfo", "-display", name}, 30).first, 0) << "the server still runs";
}

} // namespace
