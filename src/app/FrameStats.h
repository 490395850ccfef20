// Frame statistics for the window title: frames counted in one-second windows.
#pragma once

#include <string>

namespace ev::app {

class FrameCounter {
public:
    explicit FrameCounter(double start) : windowStart(start) {}

    // Counts one frame at `now`. A window closes once a full second has passed
    // since it opened; the next one opens exactly one second later (not at `now`),
    // so after a long stall several frames in a row close a window each.
    void tick(double now);

    int framesPerSecond() const { return completedCount; }

private:
    double windowStart;
    int frameCount = 0;
    int completedCount = 0;
};

// "FPS: <n> | <1000/n as float, six decimals>ms | <elapsed, %f>"; "inf" while n is 0.
std::string frameStatsText(int framesPerSecond, double elapsedSeconds);

} // namespace ev::app
