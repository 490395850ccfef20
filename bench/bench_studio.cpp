// What the studio's interface adds to a frame: the studio's own frame at 1280×720,
// paused at 45 s, with and without its interface (the panels, the timeline strip and
// the per-pass timing), batches of each taken in turn so that both see the same
// machine. The interface should add at most 5 % to the frame of a moving camera, so
// the scene draws its G-buffer every frame here; paused, it keeps the G-buffer and the
// occlusion, and the frame is cheaper (printed too) while the interface costs the same.
// Run from the repository root, with a display (Xvfb will do):
//   bench_studio [batches] [frames per batch]
#include "Statistics.h"
#include "Target.h"

#include "Studio.h"
#include "demo/EmberValeScene.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr ev::bench::Target kBudget{"studio-interface", "<=", 1.05};

// Milliseconds per frame over `frames` frames, the GL finished before and after.
double batch(ev::studio::Studio& studio, bool withInterface, int frames, bool keepGeometry = false) {
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (!keepGeometry) {
            studio.getScene()->drawGeometryAgain();
        }
        studio.frame(withInterface);
    }
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           frames;
}

} // namespace

int main(int argc, char** argv) {
    const int batches = argc > 1 ? std::atoi(argv[1]) : 8;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 4;
    ev::studio::StudioOptions options;
    options.width = 1280;
    options.height = 720;
    options.at = 45.0;
    options.paused = true;
    ev::studio::Studio studio(options);
    std::string error;
    if (!studio.start(error)) {
        std::fprintf(stderr, "bench_studio: %s\n", error.c_str());
        return EXIT_FAILURE;
    }
    batch(studio, true, 2); // first frames: shaders and caches warm up
    batch(studio, false, 2);
    std::vector<double> without, with;
    for (int b = 0; b < batches; ++b) {
        without.push_back(batch(studio, false, frames));
        with.push_back(batch(studio, true, frames));
    }
    const double paused = batch(studio, false, frames, true);
    const double bare = ev::bench::median(without);
    const double full = ev::bench::median(with);
    const double ratio = full / bare;
    std::printf("studio frame at 1280x720, 45 s, paused (%d batches of %d frames, medians)\n", batches,
                frames);
    std::printf("  %-22s %9.2f ms\n", "scene only", bare);
    std::printf("  %-22s %9.2f ms\n", "with the interface", full);
    std::printf("  %-22s %9.2f ms  (G-buffer and occlusion kept, as when nothing moves)\n",
                "scene only, kept", paused);
    const bool met = ratio <= kBudget.limit;
    std::printf("  %-22s %9.3f  (budget %.2f: %s)\n", "ratio", ratio, kBudget.limit, met ? "met" : "NOT met");
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::printf("@studio-interface %s %.4f\n", size.c_str(), ratio);
    ev::bench::printTarget(kBudget, size, ratio, 3);
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
