// The asset generator as the build runs it: same bytes on every run, no clock in
// the FBX header, and the files under assets/ are what it makes now.
#include "common/ChildProcess.h"
#include "common/Files.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kGenerator = EV_BINARY_DIR "/assetgen";

// Paths are taken relative to the root, so that listings of two different temporary directories
// can be compared.
std::vector<std::string> listing(const std::string& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    // Directory iteration has no specified order; without sorting, equal trees could give unequal
    // lists.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the generator into a fresh directory, which the caller must remove. A bad exit status is
// recorded with EXPECT because ASSERT cannot be used in a function that returns a value; the path
// is returned even then.
std::string generate() {
    std::string dir = ev::tools::makeTempDir("ev-assetgen");
    auto [status, output] = ev::tools::runCommand({kGenerator, dir}, 120);
    EXPECT_EQ(status, 0) << output;
    return dir;
}

TEST(AssetGenerator, TwoRunsWriteTheSameBytesAsTheBuild) {
    ASSERT_TRUE(fs::exists(kGenerator)) << "build the assetgen target first";
    const std::string first = generate(), second = generate();
    const std::vector<std::string> files = listing(first);
    // The loop below walks only the first run's names, so a file missing from either run has to be
    // caught here.
    ASSERT_EQ(files, listing(second));
    for (const char* expected : {"models/test2.fbx", "models/test3.fbx", "models/neonsign.fbx",
                                 "textures/white.png", "textures/lensDirt.png", "textures/lut.png"}) {
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
    }
    for (const std::string& file : files) {
        std::string bytes = ev::tools::readFile(first + "/" + file);
        // Two empty files would compare equal, so emptiness is checked separately.
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_TRUE(bytes == ev::tools::readFile(second + "/" + file)) << file << " differs between runs";
        // This path is relative, so the test depends on being started in the directory that holds
        // assets/.
        EXPECT_TRUE(bytes == ev::tools::readFile("assets/" + file))
            << "assets/" << file << " is stale or missing";
    }
    // The exporter's wall-clock stamp is replaced by a fixed date.
    std::string header = ev::tools::readFile(first + "/models/test2.fbx").substr(0, 600);
    // Only the first 600 bytes are searched, which keeps the match to the header and the failure
    // message short.
    EXPECT_NE(header.find("Year: 2024"), std::string::npos) << header;
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(AssetGenerator, FailsWhenItCannotWrite) {
    ASSERT_TRUE(fs::exists(kGenerator));
    std::string dir = ev::tools::makeTempDir("ev-assetgen");
    std::string blocker = dir + "/file";
    ev::tools::runCommand({"touch", blocker});
    auto [status, output] = ev::tools::runCommand({kGenerator, blocker}, 120);
    EXPECT_NE(status, 0) << "a root that is a plain file cannot hold models/";
    // Without an output directory the generator is expected to exit with 2, its status for wrong
    // usage.
    auto [usage, ignored] = ev::tools::runCommand({kGenerator}, 10);
    EXPECT_EQ(usage, 2);
    fs::remove_all(dir);
}

} // namespace
