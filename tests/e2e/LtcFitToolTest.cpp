// build/ltc_fit from outside: re-fitting single cells reproduces the committed
// table, --dump writes exactly the tables the program uploads, bad arguments fail.
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "graphics/LtcTables.h"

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
            ev::tools::runCommand({kTool, "--cell", std::to_string(a), std::to_string(t)}, 60);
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
    const std::string dir = ev::tools::makeTempDir("ltc-dump");
    const auto [status, output] = ev::tools::runCommand({kTool, "--dump", dir}, 30);
    ASSERT_EQ(status, 0) << output;
    for (const auto& [name, table] :
         {std::pair{"/ltc_1.f32", kMatrixTable}, std::pair{"/ltc_2.f32", kNormFresnelTable}}) {
        const std::string bytes = ev::tools::readFile(dir + name);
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
        EXPECT_EQ(ev::tools::runCommand(argv, 10).first, 2) << argv.size();
    }
    // Refused at once, before any fitting.
    EXPECT_EQ(ev::tools::runCommand({kTool, "--fit", "/nonexistent-dir/LtcTables.cpp"}, 10).first, 1);
    EXPECT_EQ(ev::tools::runCommand({kTool, "--dump", "/nonexistent-dir"}, 10).first, 1);
}

// The fitter needs the tables and nothing of the framework: no window, GL, model or audio
// library. The demo, which needs them all, shows that the check sees what a program links.
TEST(LtcFitTool, LinksNoWindowModelOrAudioLibrary) {
    const auto needed = [](const std::string& program) {
        const auto [status, out] = ev::tools::runCommand({"readelf", "--dynamic", program}, 30);
        EXPECT_EQ(status, 0) << program;
        return out;
    };
    const std::string fitter = needed(kTool);
    const std::string demo = needed(EV_BINARY_DIR "/ember_vale");
    for (const char* library : {"libglfw", "libGLEW", "libOpenGL", "libGLX", "libassimp", "libSDL2"}) {
        EXPECT_EQ(fitter.find(library), std::string::npos) << "ltc_fit links " << library;
        EXPECT_NE(demo.find(library), std::string::npos) << "ember_vale does not show " << library;
    }
}

} // namespace
