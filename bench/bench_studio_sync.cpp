// The studio playing at 1280×720, a minute at a time: how many frames a second it shows
// with the drawing size chosen from the frame times, and how far the music's position
// and the picture's time lie apart at each frame's instant, with that choice and with
// the full size pinned (a software renderer's slowest frames). The music's position is
// read just before the frame begins, the picture's time is the one the frame draws
// (the title's). On SDL's dummy audio device, which plays in real time on a clock of its
// own (as a sound card does), unless SDL_AUDIODRIVER names another.
// Run from the repository root, with a display (Xvfb will do):
//   bench_studio_sync [seconds per run]
#include "Target.h"

#include "Studio.h"
#include "demo/EmberValeScene.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace {

constexpr ev::bench::Target kRate{"studio-playback-fps", ">=", 12.0};
constexpr ev::bench::Target kSync{"studio-sync-offset-ms", "<=", 1000.0 / 30.0};
constexpr double kFrom = 15.0; // scene time each run starts from

struct Run {
    int frames = 0;
    double seconds = 0.0;
    double largestOffset = 0.0;  // seconds, either way
    double music = 0.0;          // seconds of music played
    double slowest = 0.0;        // the longest frame
    double processor = 0.0;      // CPU seconds of all the process's threads
    std::map<int, int> divisors; // frames drawn at each divisor
};

// CPU seconds of the whole process (the renderer's threads too): on a shared machine the wall
// clock says more about the others than about the studio.
double processorSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

Run play(ev::studio::Studio& studio, double seconds) {
    ev::studio::Transport& transport = studio.getTransport();
    transport.seek(kFrom);
    if (!transport.isPlaying()) {
        transport.play();
    }
    studio.frame(true); // the seek, the music's start and a size change settle
    studio.frame(true);
    Run run;
    const double musicFrom = studio.getSound().getPosition();
    const double start = now();
    const double processorFrom = processorSeconds();
    double last = start;
    while (last - start < seconds) {
        const double music = studio.getSound().getPosition();
        studio.frame(true);
        const double picture = transport.time();
        run.largestOffset = std::max(run.largestOffset, std::abs(picture - music));
        ++run.divisors[studio.getDrawDivisor()];
        ++run.frames;
        const double t = now();
        run.slowest = std::max(run.slowest, t - last);
        last = t;
    }
    run.seconds = last - start;
    run.processor = processorSeconds() - processorFrom;
    run.music = studio.getSound().getPosition() - musicFrom;
    return run;
}

void print(const char* label, const Run& run) {
    std::printf("%s\n", label);
    std::printf("  %-34s %8.2f  (%d frames in %.1f s, slowest %.0f ms)\n", "frames per second",
                run.frames / run.seconds, run.frames, run.seconds, run.slowest * 1000.0);
    std::printf("  %-34s %8.1f ms\n", "CPU time per frame (all threads)",
                1000.0 * run.processor / run.frames);
    std::printf("  %-34s %8.2f ms\n", "largest music-picture offset", run.largestOffset * 1000.0);
    std::printf("  %-34s %8.2f s in %.2f s of the wall clock\n", "music played", run.music, run.seconds);
    std::printf("  %-34s", "frames by size");
    for (const auto& [divisor, frames] : run.divisors) {
        std::printf("  1/%d: %d", divisor, frames);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ev::studio::StudioOptions options;
    options.width = 1280;
    options.height = 720;
    options.at = kFrom;
    options.paused = true;
    ev::studio::Studio studio(options);
    std::string error;
    if (!studio.start(error)) {
        std::fprintf(stderr, "bench_studio_sync: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    if (!studio.getSound().hasSound()) {
        std::fprintf(stderr, "bench_studio_sync: no sound (no audio device, or no soundtrack)\n");
        return EXIT_FAILURE;
    }
    studio.frame(true); // shaders and caches warm up
    studio.frame(true);

    const Run chosen = play(studio, seconds);
    studio.getDrawScale().pin(1);
    const Run full = play(studio, seconds);

    std::printf("studio playing at 1280x720 from %.0f s, %.0f s each\n", kFrom, seconds);
    print("size chosen from the frame times", chosen);
    print("full size pinned", full);
    const double offsetMs = std::max(chosen.largestOffset, full.largestOffset) * 1000.0;
    const double fps = chosen.frames / chosen.seconds;
    std::printf("@studio-playback 1280x720 %.2f\n", fps);
    ev::bench::printTarget(kRate, "1280x720", fps, 2);
    ev::bench::printTarget(kSync, "1280x720", offsetMs, 2);
    return fps >= kRate.limit && offsetMs <= kSync.limit ? EXIT_SUCCESS : EXIT_FAILURE;
}
