// Wall time of each pass of a frame.
#include "PassClock.h"

#include <GL/glew.h>

#include <cstdlib>
#include <ctime>

namespace ev::bench {

namespace {
// EV_BENCH_CPU_TIME=1: the process's CPU time (every rasteriser thread) instead of the wall
// clock, for comparing shader variants while other work loads the machine.
bool cpuTime() {
    static const bool on = std::getenv("EV_BENCH_CPU_TIME") && std::getenv("EV_BENCH_CPU_TIME")[0] == '1';
    return on;
}

double nowMilliseconds() {
    if (cpuTime()) {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

void PassClock::start() {
    glFinish();
    count = 0;
    last = nowMilliseconds();
}

void PassClock::lap(const char* pass) {
    glFinish();
    const double now = nowMilliseconds();
    if (count < kMaxLaps) {
        laps[count++] = {pass, now - last};
    }
    last = now;
}

double PassClock::total() const {
    double sum = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        sum += laps[i].milliseconds;
    }
    return sum;
}

} // namespace ev::bench
