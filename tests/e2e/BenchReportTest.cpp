// scripts/bench-report.sh from outside, on figures written by hand: the verdict on every
// target the benchmarks report, the table's ratios and its gaps, report.md, and the plot
// (drawn by the real gnuplot).
#include "common/ChildProcess.h"
#include "common/Files.h"
#include "common/PngFile.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <tuple>

namespace {

using ev::test::TempDir;
using ev::tools::readFile;
using ev::tools::runCommand;
using testing::HasSubstr;
using testing::Not;

const std::string kReport = EV_SOURCE_DIR "/scripts/bench-report.sh";

// What one run of the script leaves behind. An empty markdown means that no report.md was written,
// and an empty plot that frame.png gave no decodable image, so the tests can tell a missing output
// from a wrong one.
struct Report {
    int status = -1;
    std::string output;
    std::string markdown;                    // OUT_DIR/report.md
    std::optional<ev::tools::RgbImage> plot; // OUT_DIR/frame.png, decoded
};

// Runs the script in a folder of its own and copies all that the tests look at into the result,
// because dir ends with this function and its paths must not be used afterwards.
Report report(const std::string& figures) {
    TempDir dir("ev-bench-report");
    ev::test::writeTextFile(dir.file("figures.txt"), figures);
    Report result;
    std::tie(result.status, result.output) = runCommand({kReport, dir.file("figures.txt"), dir.path()}, 60);
    // A missing report.md is not an error here: markdown stays empty and the caller's expectations
    // decide.
    if (std::filesystem::exists(dir.file("report.md"))) {
        result.markdown = readFile(dir.file("report.md"));
    }
    result.plot = ev::tools::png::read(dir.file("frame.png"));
    return result;
}

// All nine targets go through a single run, so the test covers the count in the heading and the
// order of the list as well as each verdict.
TEST(BenchReport, SaysOfEveryTargetWhetherItHolds) {
    struct Case {
        const char* figure;
        const char* line;
    };
    // Each figure line is paired with the exact line expected for it. The report puts the name
    // before the size, and repeats the value as it was written, so 2.00 does not become 2.
    const Case cases[] = {
        {"@target 640x360 frame/floor 1.99 <= 2", "- frame/floor at 640x360: 1.99 (target <= 2): met"},
        {"@target 1280x720 frame/floor 2.79 <= 2", "- frame/floor at 1280x720: 2.79 (target <= 2): NOT met"},
        // The bound itself: inside for <= and >=, outside for <.
        {"@target 640x360 heap-allocations-per-frame 0 <= 0",
         "- heap-allocations-per-frame at 640x360: 0 (target <= 0): met"},
        {"@target 640x360 attach-seconds 2.00 < 2",
         "- attach-seconds at 640x360: 2.00 (target < 2): NOT met"},
        {"@target 1280x720 attach-seconds 0.88 < 2", "- attach-seconds at 1280x720: 0.88 (target < 2): met"},
        {"@target 1280x720 capture-frames/s 4.00 >= 4",
         "- capture-frames/s at 1280x720: 4.00 (target >= 4): met"},
        {"@target 1280x720 capture-frames/s 3.50 >= 4",
         "- capture-frames/s at 1280x720: 3.50 (target >= 4): NOT met"},
        // A benchmark that measured nothing must not pass its target.
        {"@target 1280x720 studio-interface nan <= 1.05",
         "- studio-interface at 1280x720: nan (target <= 1.05): no figure"},
        {"@target 640x360 frame/floor 1.0 == 2",
         "- frame/floor at 640x360: 1.0 (target == 2): unknown comparison =="},
    };
    // Pass timings for the table, whose header the last expectation looks for after the list.
    std::string figures = "@frame 640x360 lighting 2.0 1.0\n@frame 640x360 frame 3.0 2.0\n";
    for (const Case& c : cases) {
        figures += std::string(c.figure) + "\n";
    }
    const Report r = report(figures);
    // Missed targets are reported but do not make the script fail: the status is 0 although only
    // four hold.
    ASSERT_EQ(r.status, 0) << r.output;
    // Met are 1.99 <= 2, 0 <= 0, 0.88 < 2 and 4.00 >= 4. The nan figure and the unknown comparison
    // count among the nine but not among the met.
    EXPECT_THAT(r.output, HasSubstr("Targets (4 of 9 met):\n"));
    std::size_t from = 0;
    for (const Case& c : cases) {
        // Searching from the previous match enforces the order of the input, and the newline makes
        // sure that nothing follows the verdict.
        const std::size_t at = r.output.find(std::string(c.line) + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << c.line << "\n" << r.output;
        from = at;
    }
    // The list comes before the table, which ends the report.
    EXPECT_LT(r.output.find("Targets ("), r.output.find("| pass "));
}

// Each size fills three columns: the pass's two figures and the first divided by the second, to
// two decimals. For gbuffer at 640x360 that is 23.66 / 13.46 = 1.76.
TEST(BenchReport, TabulatesThePassesWithTheirRatiosAndWritesTheSameReportAndAPlot) {
    const Report r = report("@frame 640x360 gbuffer 23.66 13.46\n"
                            "@frame 640x360 frame 76.08 28.48\n"
                            "@frame 1280x720 gbuffer 75.02 42.17\n"
                            "@frame 1280x720 frame 274.49 98.39\n"
                            "@capture 640x360 10.59\n"
                            "@capture-setup 640x360 1.00\n"
                            "@attach 640x360 0.78\n"
                            "@attach 1280x720 0.88\n"
                            "@heap 640x360 0\n"
                            "@heap 1280x720 3\n"
                            "@studio-interface 1280x720 1.0340\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const char* rows[] = {
        "| gbuffer | 23.66 | 13.46 | 1.76 | 75.02 | 42.17 | 1.78 |\n",
        "| **frame** | 76.08 | 28.48 | 2.67 | 274.49 | 98.39 | 2.79 |\n",
        // A size the capture did not report shows a gap, not a zero.
        "| capture (frames/s) | 10.59 | |  | - | |  |\n",
        "| attach (s; capture set-up) | 0.78 | (1.00) |  | 0.88 | (-) |  |\n",
        "| heap allocations per frame | 0 | |  | 3 | |  |\n",
        "| studio interface (frame with / without) | - | |  | 1.034 | |  |\n",
    };
    for (const char* row : rows) {
        EXPECT_THAT(r.output, HasSubstr(row));
    }
    // Without targets there is no list of them.
    EXPECT_THAT(r.output, Not(HasSubstr("Targets")));
    // The output must begin with the text of report.md and may go on after it. An empty markdown
    // would pass this comparison, which is why the next expectation looks for a row in it.
    EXPECT_EQ(r.output.substr(0, r.markdown.size()), r.markdown);
    EXPECT_THAT(r.markdown, HasSubstr(rows[1]));
    ASSERT_TRUE(r.plot) << "no plot that decodes: " << r.output;
    EXPECT_EQ(r.plot->width, 1000);
    EXPECT_EQ(r.plot->height, 640);
    // The page, its ink and the bars' colours, not an empty page.
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 2 < r.plot->pixels.size(); i += 3) {
        // Packs a pixel's three bytes into one number, so that the set counts distinct colours:
        // 255, 128, 0 becomes 0xFF8000.
        colours.insert(r.plot->pixels[i] << 16 | r.plot->pixels[i + 1] << 8 | r.plot->pixels[i + 2]);
    }
    // A page with a single ink has two colours, so a third is needed to show that something more
    // was drawn.
    EXPECT_GT(colours.size(), 2u) << "a plot of one or two colours shows nothing";
}

} // namespace
