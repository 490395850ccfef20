// Reads the window's image back without stalling the renderer: glReadPixels goes
// into a ring of pixel-pack buffers, each fenced, and a buffer is mapped only when
// the ring comes round to it, frames later, so that the copy overlaps rendering.
#pragma once

#include "Frame.h"

#include <GL/glew.h>

#include <deque>
#include <optional>
#include <vector>

namespace ev::capture {

class PixelReadback {
public:
    PixelReadback(int width, int height, int depth = 3);
    ~PixelReadback();
    PixelReadback(const PixelReadback&) = delete;
    PixelReadback& operator=(const PixelReadback&) = delete;

    // Starts reading the back buffer of the default framebuffer for this frame. When the
    // ring is full, first finishes the oldest read and returns that frame.
    std::optional<Frame> capture(long step, long ordinal);
    // Finishes the oldest read still in flight; nullopt when none is.
    std::optional<Frame> finishOldest();

    // Seconds spent starting reads, waiting for the GL to finish frames, and copying pixels out.
    double issueSeconds() const { return issue; }
    double renderWaitSeconds() const { return renderWait; }
    double copySeconds() const { return copy; }
    // True once a buffer could not be mapped (its frame came back black).
    bool failed() const { return mapFailed; }

private:
    struct Slot {
        GLuint buffer = 0;
        GLsync fence = nullptr;
        long step = 0;
        long ordinal = 0;
    };

    int width;
    int height;
    std::vector<Slot> slots;
    std::deque<size_t> inFlight; // oldest first
    size_t next = 0;
    double issue = 0.0;
    double renderWait = 0.0;
    double copy = 0.0;
    bool mapFailed = false;
};

} // namespace ev::capture
