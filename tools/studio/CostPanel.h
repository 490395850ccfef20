// What the frame costs: the last frame's time per pass as a stacked bar (and the
// method that measured it), a rolling plot of frame times, and the draw calls and
// triangles of the frame.
#pragma once

#include "PassTimer.h"

#include <array>
#include <cstdint>

namespace ev::studio {

class CostPanel {
public:
    static constexpr int kHistory = 240;

    // One finished frame: its wall time and its geometry.
    void addFrame(double milliseconds, std::uint64_t drawCalls, std::uint64_t triangles);
    void draw(const PassTimer& timer);

private:
    void drawPassBar(const PassTimer::Times& times);

    std::array<float, kHistory> frameTimes{};
    int next = 0;
    int recorded = 0; // until the history is full, only these are plotted
    std::uint64_t calls = 0;
    std::uint64_t triangleCount = 0;
};

} // namespace ev::studio
