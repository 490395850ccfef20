// Every fuzz target's seed corpus, replayed through the target in every build (and so under
// the sanitizers in theirs): inputs that once broke a reader keep being tried.
#include "targets/FuzzTargets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kCorpora = fs::path(EV_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FuzzCorpus, EveryTargetHasACorpusAndEveryCorpusATarget) {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(kCorpora)) {
        folders.insert(entry.path().filename().string());
    }
    std::set<std::string> names;
    for (const ev::fuzz::Target& target : ev::fuzz::targets()) {
        names.insert(target.name);
    }
    EXPECT_EQ(folders, names);
}

TEST(FuzzCorpus, EveryInputRunsThroughItsTarget) {
    for (const ev::fuzz::Target& target : ev::fuzz::targets()) {
        SCOPED_TRACE(target.name);
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(kCorpora / target.name)) {
            SCOPED_TRACE(entry.path().filename().string());
            const std::vector<std::uint8_t> bytes = readBytes(entry.path());
            // A target aborts on a broken promise, which ends this test program with it.
            EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
            ++inputs;
        }
        EXPECT_GE(inputs, 3) << "a seed corpus of a few inputs at least";
    }
}

} // namespace
