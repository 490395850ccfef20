// The Linux helpers the capture, the tests and the benchmarks share: a child's
// environment, working directory, output and exit status, and a private X server
// that accepts clients once started and is gone once stopped.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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
        std::vector<std::string>{"sh", "-c", "echo ready; echo complaint >&2; exec sleep 600"});
    ASSERT_TRUE(child->waitForOutput("ready", 30));
    EXPECT_TRUE(child->running());
    EXPECT_EQ(child->wait(0.1), std::nullopt);
    EXPECT_EQ(child->standardError(), "complaint\n");
    const pid_t pid = child->pid();
    child.reset();
    EXPECT_NE(kill(pid, 0), 0) << "the child outlived its handle";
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
