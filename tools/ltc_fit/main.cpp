// ltc_fit: fits, prints and exports the LTC lookup tables of the area-light shading.
//   ltc_fit --fit [OUT.cpp]   fit the whole table and write it as C++ source
//                             (default src/graphics/LtcTables.cpp; takes minutes)
//   ltc_fit --dump DIR        write the compiled-in tables as DIR/ltc_1.f32 and DIR/ltc_2.f32
//   ltc_fit --cell A T        re-fit one cell, starting from its neighbour in the compiled-in table
//   ltc_fit --version
// Options: --threads N (default: hardware threads), --separable (separable Smith masking).
#include "LtcFitter.h"
#include "TableWriter.h"

#include "Version.h"
#include "graphics/LtcTables.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using ltcfit::LtcFitter;
using ltcfit::TableWriter;

// Returns 2, so that a script can tell a wrong command line from a failed run, for which fit and
// dump return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: ltc_fit --fit [OUT.cpp] | --dump DIR | --cell A T  [--threads N] [--separable]\n"
                 "       ltc_fit --version\n");
    return 2;
}

// Accepts only a whole decimal number in [0, kSize). Empty text needs its own test, because strtol
// then leaves `end` on the terminator, just as after a good number. "12x" stops at the x and
// fails, and a number too big for long is returned as LONG_MAX and fails the range test. On false,
// `value` keeps what it held.
bool parseIndex(const std::string& text, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < 0 || v >= LtcFitter::kSize) {
        return false;
    }
    value = int(v);
    return true;
}

int fit(const LtcFitter& fitter, const std::string& out, int threads) {
    // Fail before minutes of fitting rather than after.
    const std::filesystem::path parent = std::filesystem::absolute(out).parent_path();
    if (!std::filesystem::is_directory(parent)) {
        std::fprintf(stderr, "cannot write %s: no directory %s\n", out.c_str(), parent.string().c_str());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    int rows = 0;
    // The callback ignores its argument and counts calls instead, so the figure climbs by one in
    // whatever order the rows finish. The \r redraws the same terminal line.
    const std::vector<LtcFitter::Cell> cells = fitter.fitTable(threads, [&](int) {
        std::fprintf(stderr, "\rfitted %d/%d roughness rows", ++rows, LtcFitter::kSize);
    });
    std::vector<float> matrix, normFresnel;
    // Both tables take the order of `cells`. writeSource gets bare pointers and cannot check a
    // length, so each vector must end up with TableWriter::kTexels × 4 floats.
    for (const LtcFitter::Cell& cell : cells) {
        matrix.insert(matrix.end(), cell.matrix.begin(), cell.matrix.end());
        normFresnel.insert(normFresnel.end(), cell.normFresnel.begin(), cell.normFresnel.end());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The leading line break leaves the progress line, which the \r kept open.
    std::fprintf(stderr, "\nfit took %.1f s\n", seconds);
    if (!TableWriter::writeSource(out, matrix.data(), normFresnel.data(), "build/ltc_fit --fit " + out)) {
        std::fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

int dump(const std::string& dir) {
    const std::string first = dir + "/ltc_1.f32", second = dir + "/ltc_2.f32";
    // If the first file fails, the second is not attempted; the message names both because the
    // condition does not tell which one failed.
    if (!TableWriter::writeRaw(first, ev::graphics::ltc::kMatrixTable) ||
        !TableWriter::writeRaw(second, ev::graphics::ltc::kNormFresnelTable)) {
        std::fprintf(stderr, "cannot write %s and %s\n", first.c_str(), second.c_str());
        return 1;
    }
    std::printf("wrote %s and %s\n", first.c_str(), second.c_str());
    return 0;
}

int cell(const LtcFitter& fitter, int a, int t) {
    const LtcFitter::Cell c =
        fitter.fitCell(a, t, fitter.startFromTable(a, t, ev::graphics::ltc::kMatrixTable));
    std::printf("cell %d %d\n", a, t);
    // Nine significant digits are enough to read a float back exactly.
    std::printf("matrix %.9g %.9g %.9g %.9g\n", c.matrix[0], c.matrix[1], c.matrix[2], c.matrix[3]);
    std::printf("normFresnel %.9g %.9g %.9g %.9g\n", c.normFresnel[0], c.normFresnel[1], c.normFresnel[2],
                c.normFresnel[3]);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("ltc_fit %s\n", EV_VERSION);
        return 0;
    }
    LtcFitter::Options options;
    int threads = int(std::thread::hardware_concurrency());
    std::vector<std::string> rest;
    // Options are taken out wherever they stand, and what is left must match a mode by count and
    // position. A --threads without a number stays in `rest`: "--cell 3 5 --threads" leaves four
    // words and ends in the usage text.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--separable") {
            options.masking = ltcfit::GgxBrdf::Masking::Separable;
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
            threads = std::atoi(args[++i].c_str());
        } else {
            rest.push_back(args[i]);
        }
    }
    const LtcFitter fitter(options);
    if (!rest.empty() && rest[0] == "--fit" && rest.size() <= 2) {
        return fit(fitter, rest.size() == 2 ? rest[1] : "src/graphics/LtcTables.cpp", threads);
    }
    if (rest.size() == 2 && rest[0] == "--dump") {
        return dump(rest[1]);
    }
    int a = 0, t = 0;
    // The size test comes first because it guards rest[1] and rest[2].
    if (rest.size() == 3 && rest[0] == "--cell" && parseIndex(rest[1], a) && parseIndex(rest[2], t)) {
        return cell(fitter, a, t);
    }
    return usage();
}
