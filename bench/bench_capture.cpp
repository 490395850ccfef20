// Speed of the offline capture (build/ember_vale_capture) to H.264 at 640x360 and
// 1280x720: frames per second, the share of the wall time spent outside rendering
// (read-back, waiting for the encoder, finishing the file), and the time the whole
// demo would take at that rate. Each size renders short segments spread over the demo.
// Run from the repository root under a display: build/bench_capture [seconds-per-segment]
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
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kDemoFrames = 105.0 * 30; // the whole demo at 30 fps
// A film of the demo at 1280×720 should not take more than about 13 minutes here.
constexpr ev::bench::Target kCaptureTarget{"capture-frames/s", ">=", 4.0};
constexpr const char* kCaptureTargetSize = "1280x720";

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

} // namespace

int main(int argc, char** argv) {
    const double length = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 2.0;
    const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
    const std::string tool = (self / "ember_vale_capture").string();
    if (access(tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s is not built\n", tool.c_str());
        return 1;
    }
    const std::string video =
        (std::filesystem::temp_directory_path() / ("bench_capture_" + std::to_string(getpid()) + ".mp4"))
            .string();
    const double starts[] = {20.0, 45.0, 90.0}; // the hall's panels, the breathing panels, the sign

    std::printf("offline capture to H.264, segments of %.1f s at %.0f, %.0f and %.0f s of the demo\n", length,
                starts[0], starts[1], starts[2]);
    std::printf("%-10s %7s %10s %10s %10s %10s %9s %14s\n", "size", "frames", "frames/s", "outside %",
                "read-back", "enc. wait", "finish", "whole demo");
    int status = 0;
    std::string figures;
    double targetRate = 0.0;
    for (const char* size : {"640x360", "1280x720"}) {
        Result total;
        double setUp = 0.0;
        total.ok = true;
        for (double start : starts) {
            const Result r = segment(tool, size, start, length, video);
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
            setUp = std::max(setUp, r.setUp);
        }
        if (!total.ok || total.seconds <= 0.0) {
            std::printf("%-10s  capture failed\n", size);
            status = 1;
            continue;
        }
        const double rate = total.frames / total.seconds;
        const double whole = setUp + kDemoFrames / rate;
        std::printf("%-10s %7ld %10.2f %9.1f%% %9.1f%% %9.1f%% %8.1f%% %8.0f:%02.0f\n", size, total.frames,
                    rate, total.outside / total.seconds, total.readBack / total.seconds,
                    total.writerWait / total.seconds, total.finish / total.seconds, std::floor(whole / 60),
                    std::fmod(whole, 60.0));
        figures += "@capture " + std::string(size) + " " + std::to_string(rate) + "\n@capture-setup " + size +
                   " " + std::to_string(setUp) + "\n";
        if (std::string(size) == kCaptureTargetSize) {
            targetRate = rate;
        }
    }
    // For the report of scripts/run-bench.sh: @capture SIZE FRAMES_PER_SECOND, @capture-setup SIZE SECONDS.
    std::fputs(figures.c_str(), stdout);
    // A failed capture shows as not measured.
    ev::bench::printTarget(kCaptureTarget, kCaptureTargetSize,
                           targetRate > 0.0 ? targetRate : std::numeric_limits<double>::quiet_NaN(), 2);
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
