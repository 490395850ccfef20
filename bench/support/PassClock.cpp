// Wall time of each pass of a frame.
#include "PassClock.h"

#include <GL/glew.h>

namespace ev::bench {

void PassClock::start() {
    glFinish();
    count = 0;
    last = std::chrono::steady_clock::now();
}

void PassClock::lap(const char* pass) {
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    if (count < kMaxLaps) {
        laps[count++] = {pass, std::chrono::duration<double, std::milli>(now - last).count()};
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
