// Per-pass times of a frame, by glFinish brackets or timer queries.
#include "PassTimer.h"

#include <cstring>

namespace ev::studio {

// Measures each pass as the time between two successive marks: one set by beginFrame, then one per
// passDone. With glFinish the times are known at once and published by endFrame; with queries they
// sit in a ring of frames, and beginFrame reads a slot back just before using it again. The choice
// is made once, in the constructor, and a missing renderer string counts as software.
bool PassTimer::isSoftwareRenderer() {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) {
        return true;
    }
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software"}) {
        if (std::strstr(renderer, name)) {
            return true;
        }
    }
    return false;
}

PassTimer::PassTimer() : useFinish(isSoftwareRenderer()) {
    if (!useFinish) {
        for (Pending& frame : pending) {
            glGenQueries(kMaxMarks, frame.queries.data());
        }
    }
}

PassTimer::~PassTimer() {
    if (!useFinish) {
        for (Pending& frame : pending) {
            glDeleteQueries(kMaxMarks, frame.queries.data());
        }
    }
}

// The counter advances only in glFinish mode, where frames 0, 16, 32 and so on are timed.
bool PassTimer::timesNextFrame() {
    return !useFinish || frames++ % kFinishInterval == 0;
}

void PassTimer::beginFrame() {
    if (useFinish) {
        glFinish();
        mark = std::chrono::steady_clock::now();
        current.clear();
        return;
    }
    Pending& frame = pending[static_cast<size_t>(slot)];
    collect(frame); // the oldest frame in flight, issued kFramesInFlight frames ago
    frame.names.clear();
    frame.issued = true;
    glQueryCounter(frame.queries[0], GL_TIMESTAMP);
}

void PassTimer::passDone(const char* pass) {
    if (useFinish) {
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        current.emplace_back(pass, std::chrono::duration<double, std::milli>(now - mark).count());
        mark = now;
        return;
    }
    Pending& frame = pending[static_cast<size_t>(slot)];
    // Query 0 holds the frame's start, so the pass at index i ends at query i + 1. With 24
    // queries, 23 passes fit; further ones are left out.
    if (frame.names.size() + 1 < kMaxMarks) {
        frame.names.emplace_back(pass);
        glQueryCounter(frame.queries[frame.names.size()], GL_TIMESTAMP);
    }
}

void PassTimer::endFrame() {
    if (useFinish) {
        last = current;
        return;
    }
    slot = (slot + 1) % kFramesInFlight;
}

void PassTimer::collect(Pending& frame) {
    if (!frame.issued || frame.names.empty()) {
        return;
    }
    GLint available = 0;
    // The last query issued is the last to finish, so once it is available the others can be read
    // without waiting.
    glGetQueryObjectiv(frame.queries[frame.names.size()], GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) {
        return; // keep the last known times rather than wait
    }
    Times times;
    GLuint64 previous = 0;
    glGetQueryObjectui64v(frame.queries[0], GL_QUERY_RESULT, &previous);
    for (size_t i = 0; i < frame.names.size(); ++i) {
        GLuint64 stamp = 0;
        glGetQueryObjectui64v(frame.queries[i + 1], GL_QUERY_RESULT, &stamp);
        // Timestamps are in nanoseconds; dividing by 1e6 gives milliseconds.
        times.emplace_back(frame.names[i], static_cast<double>(stamp - previous) / 1e6);
        previous = stamp;
    }
    last = std::move(times);
}

} // namespace ev::studio
