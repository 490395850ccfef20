// Times the passes of a frame through the scene's pass observer. On a software
// renderer the GL runs on the CPU and its timer queries under-report, so each pass is
// bracketed with glFinish and a steady clock; elsewhere GL_TIMESTAMP queries are read
// back a few frames later, without stalling the pipeline. The brackets stall the
// renderer's threads between passes (a tenth or more of a frame on llvmpipe), so they
// are put around one frame in kFinishInterval only; queries time every frame.
#pragma once

#include <GL/glew.h>

#include <array>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace ev::studio {

class PassTimer {
public:
    using Times = std::vector<std::pair<std::string, double>>; // pass name, milliseconds

    // Asks the current context which renderer it is and picks the method.
    PassTimer();
    ~PassTimer();
    PassTimer(const PassTimer&) = delete;
    PassTimer& operator=(const PassTimer&) = delete;

    static constexpr int kFinishInterval = 16;

    // Says which method is used, for the screen.
    std::string method() const {
        return useFinish ? "glFinish around each pass, one frame in " + std::to_string(kFinishInterval) +
                               " (software renderer)"
                         : "GL timer queries, every frame";
    }
    static bool isSoftwareRenderer();

    // Whether the coming frame is to be timed; call once per frame.
    bool timesNextFrame();

    void beginFrame();
    void passDone(const char* pass);
    void endFrame();
    // The passes of the last frame whose times are known.
    const Times& lastFrame() const { return last; }

private:
    static constexpr int kFramesInFlight = 3;
    static constexpr int kMaxMarks = 24;
    struct Pending {
        std::array<GLuint, kMaxMarks> queries{};
        std::vector<std::string> names;
        bool issued = false;
    };
    void collect(Pending& frame);

    bool useFinish;
    std::chrono::steady_clock::time_point mark;
    Times current;
    Times last;
    std::array<Pending, kFramesInFlight> pending;
    int slot = 0;
    long frames = 0;
};

} // namespace ev::studio
