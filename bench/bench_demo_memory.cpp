// Resident memory of the real demo (build/ember_vale) while it plays: VmRSS from
// /proc/PID/status every ten seconds of its run, and the change from 10 s to 90 s,
// which should be nothing (everything is created at start-up; frames allocate nothing
// that stays). Run from the repository root under a display: build/bench_demo_memory
#if defined(__linux__)

#include "common/ChildProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kLastSample = 90; // seconds after the frame loop started

// Kilobytes of resident memory, or -1 when the process is gone.
long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

} // namespace

int main(int, char** argv) {
    const std::filesystem::path self = std::filesystem::absolute(argv[0]).parent_path();
    const std::string demo = (self / "ember_vale").string();
    if (access(demo.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s is not built\n", demo.c_str());
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ev::tools::ChildProcess running({demo});

    // The scene's clock starts when the frame loop does.
    running.waitForOutput("Running Application!", 180.0);
    const auto start = std::chrono::steady_clock::now();
    std::printf("resident memory of the running demo (VmRSS)\n%8s %10s\n", "time (s)", "RSS (MB)");
    long at10 = -1, at90 = -1;
    for (int t = 10; t <= kLastSample; t += 10) {
        std::this_thread::sleep_until(start + std::chrono::seconds(t));
        const long kb = residentKilobytes(running.pid());
        if (kb < 0 || !running.running()) {
            std::printf("the demo ended before %d s\n", t);
            break;
        }
        std::printf("%8d %10.1f\n", t, kb / 1024.0);
        std::fflush(stdout);
        at10 = t == 10 ? kb : at10;
        at90 = t == kLastSample ? kb : at90;
    }
    // SDL's audio start-up turns SIGTERM and SIGINT into quit events that the demo never
    // reads, so only SIGKILL ends it from outside.
    running.kill(9);
    running.wait(30.0);
    if (at10 < 0 || at90 < 0) {
        return 1;
    }
    std::printf("change from 10 s to %d s: %+.1f MB (%+.1f %%)\n", kLastSample, (at90 - at10) / 1024.0,
                100.0 * (at90 - at10) / at10);
    return 0;
}

#else

#include <cstdio>

int main() {
    std::printf("bench_demo_memory: reads /proc, Linux only\n");
    return 0;
}

#endif
