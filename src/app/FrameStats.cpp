// Frame statistics for the window title.
#include "app/FrameStats.h"

#include <cstdio>

namespace ev::app {

void FrameCounter::tick(double now) {
    ++frameCount;
    // At most one window closes per call, and the closing frame counts towards it. From a start of
    // 0, a tick at 2.5 moves the start to 1.
    if (now - windowStart >= 1.0) {
        completedCount = frameCount;
        frameCount = 0;
        windowStart += 1.0;
    }
}

std::string frameStatsText(int framesPerSecond, double elapsedSeconds) {
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "%f", elapsedSeconds);
    // Dividing as float makes zero frames print "inf".
    const float millisecondsPerFrame = 1000.0f / static_cast<float>(framesPerSecond);
    return "FPS: " + std::to_string(framesPerSecond) + " | " + std::to_string(millisecondsPerFrame) + "ms" +
           " | " + elapsed;
}

} // namespace ev::app
