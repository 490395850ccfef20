// Speed of the offline capture (build/ember_vale_capture) to H.264 at 640x360 and
// 1280x720: frames per second, the share of the wall time spent outside rendering
// (read-back, waiting for the encoder, finishing the file), and the time the whole
// demo would take at that rate. Each size renders segments spread over the demo.
// Run from the repository root under a display:
//   build/bench_capture [seconds-per-segment]   (default: each size's own length)
#if defined(__linux__)

#include "Target.h"

#include "common/ChildProcess.h"
#include "common/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kDemoFrames = 105.0 * 30; // the whole demo at 30 fps
// What each size renders and the frame rate it is held to, as a guard against regressions.
struct CaptureSample {
    const char* size;
    std::vector<double> starts; // scene times of the segments
    double length;              // seconds of film per segment
    ev::bench::Target target;
};
const CaptureSample kSamples[] = {
    // The film's mix: a segment every 20 s (three in the hall, two in the vale), long enough that
    // each segment's first frame, which pays for llvmpipe's shader compiles, weighs little.
    // 3150 frames at 10.5 frames/s: the film at 640x360 stays under 5 minutes.
    {"640x360", {10.0, 30.0, 50.0, 70.0, 90.0}, 4.0, {"capture-frames/s", ">=", 10.5}},
    // The hall's panels, the breathing panels and the sign: measured 3.4-3.5 frames/s, so a
    // change that costs 10 % of the rendering falls below 3.2.
    {"1280x720", {20.0, 45.0, 90.0}, 2.0, {"capture-frames/s", ">=", 3.2}},
};

struct Result {
    bool ok = false;
    long frames = 0;
    double seconds = 0.0;
    double outside = 0.0, readBack = 0.0, writerWait = 0.0, finish = 0.0, setUp = 0.0;
};

// The last line the capture writes to standard error: its summary.
std::string summaryOf(const std::vector<std::string>& argv) {
    ev::tools::ChildProcess capture(argv);
    capture.wait(3600.0);
    const std::vector<std::string> lines = ev::tools::splitLines(capture.standardError());
    return lines.empty() ? std::string() : lines.back();
}

// Reads the capture's summary line.
Result parse(const std::string& text) {
    static const std::regex summary(
        R"(([0-9]+) frames \([0-9]+x[0-9]+, [0-9]+ fps\) in ([0-9.]+) s, [0-9.]+ frames/s.*outside rendering )"
        R"(([0-9.]+) % \(read-back ([0-9.]+) %, writer wait ([0-9.]+) %, finish ([0-9.]+) %\); set-up ([0-9.]+) s)");
    std::smatch m;
    Result r;
    if (std::regex_search(text, m, summary)) {
        r.ok = true;
        r.frames = std::stol(m[1]);
        r.seconds = std::stod(m[2]);
        r.outside = std::stod(m[3]);
        r.readBack = std::stod(m[4]);
        r.writerWait = std::stod(m[5]);
        r.finish = std::stod(m[6]);
        r.setUp = std::stod(m[7]);
    }
    return r;
}

// One segment [from, from + length) into a throw-away video.
Result segment(const std::string& tool, const std::string& size, double from, double length,
               const std::string& video) {
    char start[32], end[32];
    std::snprintf(start, sizeof start, "%.3f", from);
    std::snprintf(end, sizeof end, "%.3f", from + length);
    return parse(summaryOf({tool, "--size", size, "--from", start, "--to", end, "--out", video}));
}

// Every segment of one size, summed; not ok when one of them failed.
Result measure(const std::string& tool, const CaptureSample& sample, double length,
               const std::string& video) {
    Result total;
    total.ok = true;
    for (double start : sample.starts) {
        const Result r = segment(tool, sample.size, start, length, video);
        if (!r.ok) {
            total.ok = false;
            break;
        }
        total.frames += r.frames;
        total.seconds += r.seconds;
        // Shares are of each segment's wall time; weight them by it.
        total.outside += r.outside * r.seconds;
        total.readBack += r.readBack * r.seconds;
        total.writerWait += r.writerWait * r.seconds;
        total.finish += r.finish * r.seconds;
        total.setUp = std::max(total.setUp, r.setUp);
    }
    return total;
}

std::string startList(const std::vector<double>& starts) {
    std::string list;
    for (double start : starts) {
        char text[32];
        std::snprintf(text, sizeof text, "%s%.0f", list.empty() ? "" : ", ", start);
        list += text;
    }
    return list;
}

} // namespace

int main(int argc, char** argv) {
    const double lengthOverride = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 0.0;
    const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
    const std::string tool = (self / "ember_vale_capture").string();
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s is not built\n", tool.c_str());
        return 1;
    }
    const std::string video =
        (std::filesystem::temp_directory_path() / ("bench_capture_" + std::to_string(getpid()) + ".mp4"))
            .string();

    std::printf("offline capture to H.264\n");
    for (const CaptureSample& sample : kSamples) {
        std::printf("%s: segments of %.1f s at %s s of the demo\n", sample.size,
                    lengthOverride > 0.0 ? lengthOverride : sample.length, startList(sample.starts).c_str());
    }
    std::printf("%-10s %7s %10s %10s %10s %10s %9s %14s\n", "size", "frames", "frames/s", "outside %",
                "read-back", "enc. wait", "finish", "whole demo");
    int status = 0;
    std::string figures;
    std::map<std::string, double> rates;
    for (const CaptureSample& sample : kSamples) {
        const Result total =
            measure(tool, sample, lengthOverride > 0.0 ? lengthOverride : sample.length, video);
        if (!total.ok || total.seconds <= 0.0) {
            std::printf("%-10s  capture failed\n", sample.size);
            status = 1;
            continue;
        }
        const double rate = total.frames / total.seconds;
        const double whole = total.setUp + kDemoFrames / rate;
        std::printf("%-10s %7ld %10.2f %9.1f%% %9.1f%% %9.1f%% %8.1f%% %8.0f:%02.0f\n", sample.size,
                    total.frames, rate, total.outside / total.seconds, total.readBack / total.seconds,
                    total.writerWait / total.seconds, total.finish / total.seconds, std::floor(whole / 60),
                    std::fmod(whole, 60.0));
        figures += "@capture " + std::string(sample.size) + " " + std::to_string(rate) + "\n@capture-setup " +
                   sample.size + " " + std::to_string(total.setUp) + "\n";
        rates[sample.size] = rate;
    }
    // For the report of scripts/run-bench.sh: @capture SIZE FRAMES_PER_SECOND, @capture-setup SIZE SECONDS.
    std::fputs(figures.c_str(), stdout);
    // A failed capture shows as not measured.
    for (const CaptureSample& sample : kSamples) {
        const auto rate = rates.find(sample.size);
        ev::bench::printTarget(sample.target, sample.size,
                               rate != rates.end() ? rate->second : std::numeric_limits<double>::quiet_NaN(),
                               2);
    }
    std::filesystem::remove(video);
    return status;
}

#else

#include <cstdio>

int main() {
    std::printf("bench_capture: the capture tool runs on Linux only\n");
    return 0;
}

#endif
