// The frame pass by pass on two asset trees, for judging a change of the assets:
// the checkout's assets/ against a baseline, a folder that holds an assets/ of its
// own (say the previous generator's models beside the checkout's shaders and
// textures). Both scenes share one GL context and their frames alternate at every
// scene time, the order swapping each round, so that a busy machine slows both
// alike: the ratio measured in one run is what counts, not the milliseconds.
// Without a baseline the checkout is compared with itself; how far from 1 those
// ratios come out is the noise of the figures.
//
// Run from the repository root, with a display (Xvfb will do):
//   bench_assets [--frames N] [BASELINE]            640x360 and 1280x720, each in a child process
//   bench_assets --size W H [--frames N] [BASELINE] one size, in this process
#include "ChildRun.h"
#include "PassClock.h"
#include "SceneRig.h"
#include "Statistics.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ev::bench::PassClock;
using ev::bench::SceneRig;

constexpr int kDefaultFrames = 7;
constexpr int kWarmUpFrames = 2;
constexpr double kSetChangeTime = 70.0;

struct Options {
    int width = 0, height = 0; // 0: both sizes in child processes
    int frames = kDefaultFrames;
    std::string baseline; // empty: the checkout itself
};

// One tree's scene, its host, how long its attach took (s), and the laps of its timed
// frames per scene time.
struct Subject {
    std::shared_ptr<EmberValeScene> scene;
    ev::app::SceneHost host;
    double attachSeconds = 0.0;
    std::map<double, std::vector<PassClock>> frames;
};

Subject attachFrom(const SceneRig& rig, const ev::app::AssetRoot& assets) {
    const auto start = std::chrono::steady_clock::now();
    std::shared_ptr<EmberValeScene> scene = rig.attach(assets);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {scene, rig.host(scene), seconds, {}};
}

void timeFrame(Subject& subject, double time) {
    PassClock clock;
    subject.scene->setPassObserver([&clock](const char* pass) { clock.lap(pass); });
    subject.host.step(time, ev::app::SceneHost::Calls::UpdateOnly);
    subject.scene->drawGeometryAgain(); // as in the moving shots the scene times lie in
    clock.start();
    subject.host.step(time, ev::app::SceneHost::Calls::RenderOnly);
    subject.scene->setPassObserver(nullptr);
    subject.frames[time].push_back(clock);
}

// A pass's time in one frame; the frame's whole time for "frame".
double lapOf(const PassClock& clock, const std::string& pass) {
    if (pass == "frame") {
        return clock.total();
    }
    for (std::size_t k = 0; k < clock.size(); ++k) {
        if (pass == clock[k].pass) {
            return clock[k].milliseconds;
        }
    }
    return 0.0;
}

// A pass at one scene time: the median of each tree's frames, and the median of the
// ratios within each round, whose two frames ran back to back under the same load.
struct PassFigures {
    double base = 0.0, now = 0.0, ratio = 1.0;
};

PassFigures figuresAt(const Subject& baseline, const Subject& checkout, const std::string& pass,
                      double time) {
    const std::vector<PassClock>&b = baseline.frames.at(time), &n = checkout.frames.at(time);
    std::vector<double> base, now, ratios;
    for (std::size_t i = 0; i < std::min(b.size(), n.size()); ++i) {
        base.push_back(lapOf(b[i], pass));
        now.push_back(lapOf(n[i], pass));
        ratios.push_back(now.back() / std::max(base.back(), 1e-9));
    }
    return {ev::bench::median(base), ev::bench::median(now), ev::bench::median(ratios)};
}

// Over the scene times in [from, to): the mean medians, and the round ratios weighted
// by the baseline's time (an estimate of the ratio of the two trees' total times).
PassFigures figuresOver(const Subject& baseline, const Subject& checkout, const std::string& pass,
                        double from, double to) {
    PassFigures sum{0.0, 0.0, 0.0};
    int count = 0;
    for (double time : SceneRig::kSceneTimes) {
        if (time >= from && time < to) {
            const PassFigures at = figuresAt(baseline, checkout, pass, time);
            sum.base += at.base;
            sum.now += at.now;
            sum.ratio += at.ratio * at.base;
            ++count;
        }
    }
    if (count == 0) {
        return {};
    }
    return {sum.base / count, sum.now / count, sum.ratio / std::max(sum.base, 1e-9)};
}

std::vector<std::string> passNames(const Subject& subject) {
    const PassClock& clock = subject.frames.begin()->second.front();
    std::vector<std::string> names;
    for (std::size_t k = 0; k < clock.size(); ++k) {
        names.push_back(clock[k].pass);
    }
    names.push_back("frame");
    return names;
}

// One row per pass (and the whole frame): at every scene time both trees' medians and the
// round ratio, then the ratio over the hall's times, the vale's, and all of them.
void printTable(const Options& options, const Subject& baseline, const Subject& checkout) {
    std::printf("\n%dx%d: %d rounds of one frame per tree at every scene time; medians in ms, baseline / "
                "checkout, and the median of the rounds' ratios\n",
                options.width, options.height, options.frames);
    std::printf("%-10s", "pass");
    for (double time : SceneRig::kSceneTimes) {
        std::printf(" | %4.0f s: base     new  ratio", time);
    }
    std::printf(" | hall ratio | vale ratio | mean base     new  ratio\n");
    for (const std::string& pass : passNames(checkout)) {
        std::printf("%-10s", pass.c_str());
        for (double time : SceneRig::kSceneTimes) {
            const PassFigures at = figuresAt(baseline, checkout, pass, time);
            std::printf(" | %12.2f %7.2f %6.3f", at.base, at.now, at.ratio);
        }
        const PassFigures hall = figuresOver(baseline, checkout, pass, 0.0, kSetChangeTime);
        const PassFigures vale = figuresOver(baseline, checkout, pass, kSetChangeTime, 1e9);
        const PassFigures all = figuresOver(baseline, checkout, pass, 0.0, 1e9);
        std::printf(" | %10.3f | %10.3f | %9.2f %7.2f %6.3f\n", hall.ratio, vale.ratio, all.base, all.now,
                    all.ratio);
        std::printf("@pass %s %.4f %.4f %.4f\n", pass.c_str(), all.base, all.now, all.ratio);
    }
}

int runSize(const Options& options) {
    SceneRig rig(options.width, options.height);
    if (!rig.ok()) {
        std::fprintf(stderr, "no OpenGL 4.5 context (is a display available?)\n");
        return 1;
    }
    const fs::path baselineRoot = options.baseline.empty() ? fs::path(".") : fs::path(options.baseline);
    if (!fs::is_directory(baselineRoot / "assets")) {
        std::fprintf(stderr, "%s holds no assets/ folder\n", baselineRoot.string().c_str());
        return 1;
    }
    // The baseline attaches first, so whatever a first attach pays once (the shader
    // cache, the files' first read) is charged to it rather than to the checkout.
    // Files under different paths are different entries of the texture cache, so each
    // tree's scene gets its own images.
    Subject baseline = attachFrom(rig, ev::app::AssetRoot((baselineRoot / "assets").string()));
    Subject checkout = attachFrom(rig, ev::app::AssetRoot());
    std::printf("attach at %dx%d: baseline %.2f s, checkout %.2f s\n", options.width, options.height,
                baseline.attachSeconds, checkout.attachSeconds);
    for (double time : SceneRig::kSceneTimes) {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            baseline.host.step(time);
            checkout.host.step(time);
        }
        for (int i = 0; i < options.frames; ++i) {
            Subject& first = i % 2 ? checkout : baseline;
            Subject& second = i % 2 ? baseline : checkout;
            timeFrame(first, time);
            timeFrame(second, time);
        }
    }
    printTable(options, baseline, checkout);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Both sizes, each in a child process (a process keeps its first GL context's shared
// objects); the children's tables are passed through and summed up in one table.

struct ChildFigures {
    std::vector<std::pair<std::string, PassFigures>> passes;
    bool ok = false;
};

ChildFigures runChild(const char* self, const Options& options, int width, int height) {
    std::string command = "'" + std::string(self) + "' --size " + std::to_string(width) + " " +
                          std::to_string(height) + " --frames " + std::to_string(options.frames);
    if (!options.baseline.empty()) {
        command += " '" + options.baseline + "'";
    }
    ChildFigures figures;
    figures.ok = ev::bench::runChild(command, [&](const char* line) {
        char name[64];
        PassFigures pass;
        if (std::sscanf(line, "@pass %63s %lf %lf %lf", name, &pass.base, &pass.now, &pass.ratio) == 4) {
            figures.passes.push_back({name, pass});
        } else {
            std::fputs(line, stdout);
        }
    });
    return figures;
}

int runAll(const char* self, const Options& options) {
    const std::pair<int, int> sizes[] = {{640, 360}, {1280, 720}};
    std::vector<ChildFigures> figures;
    for (const auto& [width, height] : sizes) {
        figures.push_back(runChild(self, options, width, height));
        std::fflush(stdout);
    }
    std::printf("\nsummary: mean medians over the scene times, ms; ratio = checkout / baseline from the "
                "rounds (%s)\n",
                options.baseline.empty() ? "the checkout itself" : options.baseline.c_str());
    std::printf("%-10s | %24s | %24s\n", "", "640x360", "1280x720");
    std::printf("%-10s | %8s %8s %6s | %8s %8s %6s\n", "pass", "baseline", "checkout", "ratio", "baseline",
                "checkout", "ratio");
    for (std::size_t i = 0; i < figures[0].passes.size(); ++i) {
        const std::string& pass = figures[0].passes[i].first;
        std::printf("%-10s", pass.c_str());
        for (const ChildFigures& f : figures) {
            const auto found = std::find_if(f.passes.begin(), f.passes.end(),
                                            [&](const auto& entry) { return entry.first == pass; });
            if (found == f.passes.end()) {
                std::printf(" | %24s", "-");
                continue;
            }
            const PassFigures& pass = found->second;
            std::printf(" | %8.2f %8.2f %6.3f", pass.base, pass.now, pass.ratio);
        }
        std::printf("\n");
    }
    const bool ok = std::all_of(figures.begin(), figures.end(), [](const ChildFigures& f) { return f.ok; });
    if (!ok) {
        std::printf("a child run failed (see above)\n");
    }
    return ok ? 0 : 1;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
            options.width = std::atoi(argv[++i]);
            options.height = std::atoi(argv[++i]);
            if (options.width <= 0 || options.height <= 0) {
                return false;
            }
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (argv[i][0] != '-' && options.baseline.empty()) {
            options.baseline = argv[i];
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--size W H] [--frames N] [BASELINE]\n"
                     "  BASELINE: a folder holding an assets/ folder to compare the checkout's with\n",
                     argv[0]);
        return 2;
    }
    return options.width > 0 ? runSize(options) : runAll(argv[0], options);
}
