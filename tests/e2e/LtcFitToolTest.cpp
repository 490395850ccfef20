// build/ltc_fit from outside: re-fitting single cells reproduces the committed
// table, --dump writes exactly the tables the program uploads, bad arguments fail.
#include "graphics/LtcTables.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

using namespace ev::graphics::ltc;

const std::string kTool = EV_BINARY_DIR "/ltc_fit";

struct Refit {
    std::array<float, 4> matrix{}, normFresnel{};
};

// Parses "matrix x y z w" and "normFresnel x y z w" from the tool's output.
bool parse(const std::string& output, Refit& refit) {
    std::istringstream in(output);
    std::string word;
    int found = 0;
    while (in >> word) {
        std::array<float, 4>* target = word == "matrix"        ? &refit.matrix
                                       : word == "normFresnel" ? &refit.normFresnel
                                                               : nullptr;
        if (target && in >> (*target)[0] >> (*target)[1] >> (*target)[2] >> (*target)[3]) {
            ++found;
        }
    }
    return found == 2;
}

TEST(LtcFitTool, RefittingCellsReproducesTheCommittedTable) {
    ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool << " is not built";
    // Closed-form cells, normal incidence, and lobes from narrow to wide and near grazing.
    const std::array<int, 2> cells[] = {{0, 0},   {2, 0},   {40, 0}, {63, 1},
                                        {10, 10}, {32, 32}, {5, 50}, {50, 58}};
    for (const auto& [a, t] : cells) {
        const auto [status, output] =
            ev::test::runCommand({kTool, "--cell", std::to_string(a), std::to_string(t)}, 60);
        ASSERT_EQ(status, 0) << output;
        Refit refit;
        ASSERT_TRUE(parse(output, refit)) << output;
        const int texel = 4 * (a + kTableSize * t);
        double size = 0.0;
        for (int c = 0; c < 4; ++c) {
            size = std::max(size, double(std::abs(kMatrixTable[texel + c])));
        }
        for (int c = 0; c < 4; ++c) {
            // Nelder-Mead restarted from the stored neighbour ends within its tolerance (1e-6).
            EXPECT_NEAR(refit.matrix[c], kMatrixTable[texel + c], 1e-5 * size) << "cell " << a << " " << t;
            // The integrated terms are deterministic and printed round-trip exact.
            EXPECT_EQ(refit.normFresnel[c], kNormFresnelTable[texel + c]) << "cell " << a << " " << t;
        }
    }
}

TEST(LtcFitTool, DumpWritesTheUploadedTables) {
    const std::string dir = ev::test::makeTempDir("ltc-dump");
    const auto [status, output] = ev::test::runCommand({kTool, "--dump", dir}, 30);
    ASSERT_EQ(status, 0) << output;
    for (const auto& [name, table] :
         {std::pair{"/ltc_1.f32", kMatrixTable}, std::pair{"/ltc_2.f32", kNormFresnelTable}}) {
        const std::string bytes = ev::test::readFile(dir + name);
        ASSERT_EQ(bytes.size(), sizeof kMatrixTable) << name;
        // Little-endian float32 in upload order: on this (little-endian) machine, the memory image.
        EXPECT_EQ(std::memcmp(bytes.data(), table, bytes.size()), 0) << name;
    }
    std::filesystem::remove_all(dir);
}

TEST(LtcFitTool, RejectsBadArgumentsAndUnwritableOutput) {
    const std::vector<std::string> usageErrors[] = {
        {},         {"--cell", "64", "0"}, {"--cell", "-1", "3"}, {"--cell", "1x", "3"}, {"--cell", "1"},
        {"--bogus"}};
    for (const auto& args : usageErrors) {
        std::vector<std::string> argv{kTool};
        argv.insert(argv.end(), args.begin(), args.end());
        EXPECT_EQ(ev::test::runCommand(argv, 10).first, 2) << argv.size();
    }
    // Refused at once, before any fitting.
    EXPECT_EQ(ev::test::runCommand({kTool, "--fit", "/nonexistent-dir/LtcTables.cpp"}, 10).first, 1);
    EXPECT_EQ(ev::test::runCommand({kTool, "--dump", "/nonexistent-dir"}, 10).first, 1);
}

} // namespace
