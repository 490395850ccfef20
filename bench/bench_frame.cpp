// The demo's frame pass by pass: wall time of every pass (glFinish, then the
// steady clock) at 640×360 and 1280×720, median of several frames at scene times
// in both sets, against the floor: the same pass graph built from trivial shaders
// in the same run. A plain full-screen copy is timed beside them as the unit of
// cost. The program also counts the frame's heap allocations (it replaces the
// global operator new) and checks that resident memory stays flat over a few
// hundred frames.
//
// Run from the repository root, with a display (Xvfb will do):
//   bench_frame [frames]              both sizes, each in a child process
//   bench_frame --size W H [frames]   one size, in this process
// Each size runs in a process of its own because a process has one GL context for
// good: the shared full-screen pass and the texture cache belong to the first one.
#include "ChildRun.h"
#include "FloorAssets.h"
#include "GlErrorCounter.h"
#include "PassClock.h"
#include "PassSamples.h"
#include "SceneRig.h"
#include "Statistics.h"
#include "Target.h"

#include "graphics/FullscreenPass.h"
#include "graphics/RenderTarget.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Heap use: every operator new of the program goes through here.

namespace {

struct HeapTally {
    bool counting = false;
    std::size_t calls = 0;
    std::size_t bytes = 0;
    std::size_t smallest = 0;
    std::size_t largest = 0;

    void reset() { calls = bytes = smallest = largest = 0; }
    void record(std::size_t size) {
        smallest = calls == 0 ? size : std::min(smallest, size);
        largest = std::max(largest, size);
        ++calls;
        bytes += size;
    }
};

HeapTally heap;

} // namespace

// Kept out of line: inlined into library code, a free() of memory from operator new
// looks like a mismatch to the compiler, which cannot see that both are ours.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (heap.counting) {
        heap.record(size);
    }
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using ev::bench::PassClock;
using ev::bench::PassSamples;
using ev::bench::printTarget;

constexpr const auto& kSceneTimes = ev::bench::SceneRig::kSceneTimes;
constexpr int kDefaultFrames = 5;
constexpr int kWarmUpFrames = 2;
// The memory check: the whole timeline twice; the second sweep must not grow.
constexpr int kSweepFrames = 150;
constexpr double kTimelineEnd = 100.0;
// Guards against regressions, set from what this frame measures today on two llvmpipe cores
// (see make bench's report): each fails the day a change costs noticeably more.
// make bench measured 2.67-2.82 at both sizes: a frame 10 % slower crosses 2.9.
constexpr ev::bench::Target kFloorRatioTarget{"frame/floor", "<=", 2.9};
// The window stays black while the scene attaches; two seconds is the wait a viewer accepts.
constexpr ev::bench::Target kAttachTarget{"attach-seconds", "<", 2.0};
// Steady frames allocate nothing: any allocation per frame is a leak or a stall in the making.
constexpr ev::bench::Target kHeapTarget{"heap-allocations-per-frame", "<=", 0.0};

// Heap use of one part of a frame.
struct HeapUse {
    std::size_t calls = 0;
    std::size_t smallest = 0;
    std::size_t largest = 0;
};

// One timed frame of a scene: laps of the passes, the frame total, heap use per part.
struct FrameRecord {
    PassClock clock;
    std::array<HeapUse, PassClock::kMaxLaps> passHeap{};
    HeapUse updateHeap;
};

HeapUse takeHeap() {
    const HeapUse use{heap.calls, heap.smallest, heap.largest};
    heap.reset();
    return use;
}

class FrameTimer {
public:
    FrameTimer(ev::app::SceneHost& host, EmberValeScene& scene) : host(host), scene(scene) {
        scene.setPassObserver([this](const char* pass) { onPass(pass); });
    }
    ~FrameTimer() { scene.setPassObserver(nullptr); }

    const FrameRecord& run(double time) {
        heap.reset();
        heap.counting = true;
        host.step(time, ev::app::SceneHost::Calls::UpdateOnly);
        heap.counting = false;
        record.updateHeap = takeHeap();
        // Every scene time timed here lies in a moving shot, where each frame draws the G-buffer.
        scene.drawGeometryAgain();
        record.clock.start();
        heap.counting = true;
        host.step(time, ev::app::SceneHost::Calls::RenderOnly);
        heap.counting = false;
        return record;
    }

private:
    void onPass(const char* pass) {
        heap.counting = false;
        const std::size_t index = record.clock.size();
        if (index < record.passHeap.size()) {
            record.passHeap[index] = takeHeap();
        }
        record.clock.lap(pass);
        heap.counting = true;
    }

    ev::app::SceneHost& host;
    EmberValeScene& scene;
    FrameRecord record;
};

// A plain full-screen copy of the lit image into a spare target (no clear, no depth test):
// the unit of cost.
double timeCopy(const EmberValeScene& scene) {
    const ev::graphics::Framebuffer& target = scene.getTarget("spare1");
    PassClock clock;
    clock.start();
    ev::graphics::rendertarget::bindWithoutClear(target.id(), target.width(), target.height());
    glDisable(GL_DEPTH_TEST); // the frame leaves it on; the next frame sets its own state
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.getTarget("lighting").colorTexture());
    ev::graphics::FullscreenPass::shared().render(true, false, {{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}});
    ev::graphics::Framebuffer::unbind();
    clock.lap("copy");
    return clock.total();
}

long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct SizeResult {
    std::map<double, PassSamples> real, floor;
    std::vector<double> copy;
    std::vector<FrameRecord> allocationFrames; // one real frame per scene time
};

double meanOverTimes(const std::map<double, PassSamples>& byTime, const std::string& pass) {
    double sum = 0.0;
    for (double time : kSceneTimes) {
        sum += byTime.at(time).median(pass);
    }
    return sum / static_cast<double>(std::size(kSceneTimes));
}

void printTimes(int width, int height, int frames, const SizeResult& result) {
    const std::vector<std::string>& passes = result.real.begin()->second.passes();
    std::printf("\n%dx%d: median of %d frames per scene time, ms, real / floor (trivial shaders)\n", width,
                height, frames);
    std::printf("%-10s", "pass");
    for (double time : kSceneTimes) {
        std::printf(" | %4.0f s real  floor", time);
    }
    std::printf(" | mean real  floor  ratio\n");
    double totalReal = 0.0, totalFloor = 0.0;
    for (const std::string& pass : passes) {
        std::printf("%-10s", pass.c_str());
        for (double time : kSceneTimes) {
            std::printf(" | %11.2f %6.2f", result.real.at(time).median(pass),
                        result.floor.at(time).median(pass));
        }
        const double real = meanOverTimes(result.real, pass);
        const double floor = meanOverTimes(result.floor, pass);
        std::printf(" | %9.2f %6.2f %6.1f\n", real, floor, real / std::max(floor, 1e-9));
        std::printf("@pass %s %.4f %.4f\n", pass.c_str(), real, floor);
        totalReal += real;
        totalFloor += floor;
    }
    std::printf("%-10s %*s | %9.2f %6.2f %6.1f\n", "frame", 20 * static_cast<int>(std::size(kSceneTimes)) - 2,
                "", totalReal, totalFloor, totalReal / totalFloor);
    const double copy = ev::bench::median(result.copy);
    std::printf("plain full-screen copy: %.2f ms; lighting pass / copy = %.1f\n", copy,
                meanOverTimes(result.real, "lighting") / copy);
    std::printf("@pass frame %.4f %.4f\n@copy %.4f\n", totalReal, totalFloor, copy);
}

void printHeap(const SizeResult& result) {
    std::printf("\nheap allocations of one real frame (operator new calls; smallest-largest bytes)\n");
    std::size_t index = 0, largest = 0;
    for (const FrameRecord& record : result.allocationFrames) {
        const double time = kSceneTimes[index++];
        std::size_t total = record.updateHeap.calls;
        std::printf("%4.0f s: update %zu", time, record.updateHeap.calls);
        for (std::size_t i = 0; i < record.clock.size(); ++i) {
            const HeapUse& use = record.passHeap[i];
            total += use.calls;
            if (use.calls > 0) {
                std::printf(", %s %zu (%zu-%zu B)", record.clock[i].pass, use.calls, use.smallest,
                            use.largest);
            }
        }
        std::printf("; total %zu\n", total);
        largest = std::max(largest, total);
    }
    std::printf("@heap %zu\n", largest);
}

void checkResidentMemory(ev::app::SceneHost& host) {
    long afterSweep[2] = {0, 0};
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (int frame = 0; frame < kSweepFrames; ++frame) {
            host.step(kTimelineEnd * frame / kSweepFrames);
        }
        glFinish();
        afterSweep[sweep] = residentKiB();
    }
    std::printf("\nresident memory over %d frames (two sweeps of the timeline): %ld KiB after the first, "
                "%ld KiB after the second (%+ld KiB)\n",
                2 * kSweepFrames, afterSweep[0], afterSweep[1], afterSweep[1] - afterSweep[0]);
    std::printf("@rss %ld %ld\n", afterSweep[0], afterSweep[1]);
}

int runSize(int width, int height, int frames) {
    ev::bench::SceneRig rig(width, height);
    if (!rig.ok()) {
        std::fprintf(stderr, "no OpenGL 4.5 context (is a display available?)\n");
        return 1;
    }
    ev::bench::GlErrorCounter errors;
    ev::bench::FloorAssets floorAssets{ev::app::AssetRoot()};
    if (!floorAssets.ok()) {
        std::fprintf(stderr, "floor assets: %s\n", floorAssets.error().c_str());
        return 1;
    }
    const long faultsBefore = minorPageFaults();
    const auto attachStart = std::chrono::steady_clock::now();
    std::shared_ptr<EmberValeScene> real = rig.attach();
    glFinish();
    const double attachSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - attachStart).count();
    // Much of the attach is first touches of fresh memory; the count tells whether huge
    // pages backed it (see GLIBC_TUNABLES in the Makefile).
    std::printf("attach (settings, targets, programs, textures, models, lights) at %dx%d: %.2f s, %ld page "
                "faults\n",
                width, height, attachSeconds, minorPageFaults() - faultsBefore);
    std::printf("@attach %.4f\n", attachSeconds);
    std::shared_ptr<EmberValeScene> floor = rig.attach(floorAssets.assets());
    ev::app::SceneHost realHost = rig.host(real), floorHost = rig.host(floor);

    SizeResult result;
    {
        FrameTimer realTimer(realHost, *real), floorTimer(floorHost, *floor);
        for (double time : kSceneTimes) {
            for (int i = 0; i < kWarmUpFrames; ++i) {
                realHost.step(time);
                floorHost.step(time);
            }
            timeCopy(*real);
            // Interleaved, so that a busy machine slows both alike.
            for (int i = 0; i < frames; ++i) {
                const FrameRecord& record = realTimer.run(time);
                for (std::size_t k = 0; k < record.clock.size(); ++k) {
                    result.real[time].add(record.clock[k].pass, record.clock[k].milliseconds);
                }
                if (i == 0) {
                    result.allocationFrames.push_back(record);
                }
                const FrameRecord& floorRecord = floorTimer.run(time);
                for (std::size_t k = 0; k < floorRecord.clock.size(); ++k) {
                    result.floor[time].add(floorRecord.clock[k].pass, floorRecord.clock[k].milliseconds);
                }
                result.copy.push_back(timeCopy(*real));
            }
        }
    }
    printTimes(width, height, frames, result);
    printHeap(result);
    if (width * height <= 640 * 360) {
        checkResidentMemory(realHost);
    }
    std::printf("GL errors: %zu%s%s\n", errors.count(), errors.count() ? ", first: " : "",
                errors.first().c_str());
    std::printf("@errors %zu\n", errors.count());
    return errors.count() == 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Both sizes, each in a child process; the children's tables are passed through and
// their figures summed up in one table.

struct ChildFigures {
    int width = 0, height = 0;
    std::vector<std::pair<std::string, std::pair<double, double>>> passes;
    double copy = 0.0;
    double attach = 0.0;
    long heap = -1;
    bool ok = false;

    std::string size() const { return std::to_string(width) + "x" + std::to_string(height); }
    // Real and floor time of a pass ("frame" for the whole frame), if the child reported it.
    const std::pair<double, double>* find(const std::string& pass) const {
        const auto found = std::find_if(passes.begin(), passes.end(),
                                        [&](const auto& entry) { return entry.first == pass; });
        return found == passes.end() ? nullptr : &found->second;
    }
};

ChildFigures runChild(const char* self, int width, int height, int frames) {
    const std::string command = "'" + std::string(self) + "' --size " + std::to_string(width) + " " +
                                std::to_string(height) + " " + std::to_string(frames);
    ChildFigures figures;
    figures.width = width;
    figures.height = height;
    figures.ok = ev::bench::runChild(command, [&](const char* line) {
        char name[64];
        double real = 0.0, floor = 0.0;
        if (std::sscanf(line, "@pass %63s %lf %lf", name, &real, &floor) == 3) {
            figures.passes.push_back({name, {real, floor}});
        } else if (std::sscanf(line, "@copy %lf", &real) == 1) {
            figures.copy = real;
        } else if (std::sscanf(line, "@attach %lf", &real) == 1) {
            figures.attach = real;
        } else if (std::sscanf(line, "@heap %ld", &figures.heap) == 1) {
        } else if (line[0] != '@') {
            std::fputs(line, stdout);
        }
    });
    return figures;
}

void printSummary(const std::vector<ChildFigures>& figures) {
    std::printf("\nsummary: mean over the scene times, ms; ratio = real / floor (target: frame <= %.1f)\n",
                kFloorRatioTarget.limit);
    std::printf("%-10s | %25s | %25s\n", "", "640x360", "1280x720");
    std::printf("%-10s | %8s %8s %7s | %8s %8s %7s\n", "pass", "real", "floor", "ratio", "real", "floor",
                "ratio");
    for (const auto& [pass, unused] : figures[0].passes) {
        (void)unused;
        std::printf("%-10s", pass.c_str());
        for (const ChildFigures& f : figures) {
            if (const auto* times = f.find(pass)) {
                std::printf(" | %8.2f %8.2f %7.2f", times->first, times->second,
                            times->first / std::max(times->second, 1e-9));
            } else {
                std::printf(" | %25s", "-");
            }
        }
        std::printf("\n");
    }
    std::printf("%-10s | %8.2f %17s | %8.2f\n", "copy", figures[0].copy, "", figures[1].copy);
    std::printf("%-10s | %8.2f s %15s | %8.2f s\n", "attach", figures[0].attach, "", figures[1].attach);
    std::printf("%-10s | %8ld %17s | %8ld\n", "heap/frame", figures[0].heap, "", figures[1].heap);
}

// Figures for the report of scripts/run-bench.sh, one per line: @frame SIZE PASS REAL FLOOR,
// @attach SIZE SECONDS, @heap SIZE CALLS, and the targets they are held to (@target).
void printFigures(const std::vector<ChildFigures>& figures) {
    for (const ChildFigures& f : figures) {
        for (const auto& [pass, times] : f.passes) {
            std::printf("@frame %s %s %.4f %.4f\n", f.size().c_str(), pass.c_str(), times.first,
                        times.second);
        }
        std::printf("@attach %s %.4f\n@heap %s %ld\n", f.size().c_str(), f.attach, f.size().c_str(), f.heap);
        // A failed child measured nothing: its targets show as not measured rather than vanish.
        const double none = std::numeric_limits<double>::quiet_NaN();
        const auto* frame = f.find("frame");
        printTarget(kFloorRatioTarget, f.size(),
                    f.ok && frame ? frame->first / std::max(frame->second, 1e-9) : none, 2);
        printTarget(kAttachTarget, f.size(), f.ok ? f.attach : none, 2);
        printTarget(kHeapTarget, f.size(), f.ok && f.heap >= 0 ? static_cast<double>(f.heap) : none, 0);
    }
}

int runAll(const char* self, int frames) {
    const std::pair<int, int> sizes[] = {{640, 360}, {1280, 720}};
    std::vector<ChildFigures> figures;
    for (const auto& [width, height] : sizes) {
        figures.push_back(runChild(self, width, height, frames));
        std::fflush(stdout);
    }
    printSummary(figures);
    const bool ok = std::all_of(figures.begin(), figures.end(), [](const ChildFigures& f) { return f.ok; });
    if (!ok) {
        std::printf("a child run failed (see above)\n");
    }
    printFigures(figures);
    std::string last = "frame/floor:";
    for (const ChildFigures& f : figures) {
        const auto* frame = f.find("frame");
        char ratio[64];
        std::snprintf(ratio, sizeof ratio, "%s %s %.2f", last == "frame/floor:" ? "" : ",", f.size().c_str(),
                      frame ? frame->first / std::max(frame->second, 1e-9) : 0.0);
        last += ratio;
    }
    std::printf("%s\n", last.c_str());
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--size") == 0) {
        const int frames = argc > 4 ? std::max(1, std::atoi(argv[4])) : kDefaultFrames;
        return runSize(std::atoi(argv[2]), std::atoi(argv[3]), frames);
    }
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultFrames;
    return runAll(argv[0], frames);
}
