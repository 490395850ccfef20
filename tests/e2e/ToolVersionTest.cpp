// Every tool answers --version with its name and the checkout's version, the one that
// scripts/version.sh computes for the release files, and does nothing else.
#include "common/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string checkoutVersion() {
    const auto [status, out] = ev::tools::runCommand({EV_SOURCE_DIR "/scripts/version.sh"}, 30);
    EXPECT_EQ(status, 0);
    return out;
}

class ToolVersion : public testing::TestWithParam<std::string> {};

TEST_P(ToolVersion, PrintsItsNameAndTheCheckoutsVersion) {
    const std::string version = checkoutVersion();
    ASSERT_FALSE(version.empty());
    const auto [status, out] = ev::tools::runCommand({EV_BINARY_DIR "/" + GetParam(), "--version"}, 30);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, GetParam() + " " + version);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolVersion,
                         testing::Values("ember_vale_capture", "ember_vale_studio", "synth", "assetgen",
                                         "ltc_fit"));

} // namespace
