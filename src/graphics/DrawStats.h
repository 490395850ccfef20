// Counts the draw calls and triangles the framework issues, so that a viewer can
// show what a frame costs in geometry. Two additions per draw; nothing else.
#pragma once

#include "PlatformGl.h"

#include <cstdint>

namespace ev::graphics {

class DrawStats {
public:
    // Called next to every glDraw* of the framework with the call's mode and vertex count.
    static void count(GLenum mode, GLsizei vertices);
    // Zeroes both counters (a viewer does so at the start of each frame).
    static void reset();
    static std::uint64_t drawCalls();
    static std::uint64_t triangles();
};

} // namespace ev::graphics
