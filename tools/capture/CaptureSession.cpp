// One offline capture of the demo scene on the capture clock.
#include "CaptureSession.h"

#include "FrameWriter.h"
#include "PixelReadback.h"
#include "app/Application.h"
#include "app/SceneHost.h"
#include "app/Window.h"
#include "demo/EmberValeScene.h"

#include <GLFW/glfw3.h>

#include <chrono>

namespace ev::capture {

namespace {
using Clock = std::chrono::steady_clock;

// Two frames in flight between glReadPixels and the copy out; a few more queued
// for the writer, enough to ride out a slow PNG or an encoder hiccup.
constexpr int kReadbackDepth = 3;
constexpr size_t kWriterQueue = 4;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string loadFailureSummary(const std::vector<std::string>& failures) {
    std::string text = "the scene did not load completely, so nothing was rendered (" +
                       std::to_string(failures.size()) + (failures.size() == 1 ? " problem" : " problems") +
                       "; the log above has the details):";
    for (const std::string& failure : failures) {
        text += "\n  " + failure;
    }
    return text;
}
} // namespace

double CaptureTimings::outsideRenderingShare() const {
    const double wall = loop + finish;
    return wall > 0.0 ? (readBack + writerWait + finish) / wall : 0.0;
}

CaptureSession::CaptureSession(const CaptureOptions& options, const FrameSchedule& schedule)
    : options(options), schedule(schedule) {}

CaptureSession::~CaptureSession() {
    host.reset();
    scene.reset();
    window.reset();
    glfwTerminate();
    app::Application::releaseSoundEngine();
}

bool CaptureSession::attach(std::string& error) {
    const auto start = Clock::now();
    app::WindowOptions hidden;
    hidden.fullscreen = false;
    hidden.visible = false;
    // The scene starts its soundtrack through the process-wide engine: create it first, as the demo does.
    app::Application::getSoundEngine();
    window = std::make_shared<app::Window>(options.width, options.height, "Ember Vale capture", hidden);
    if (!window->hasContext()) {
        error = "no OpenGL 4.5 core context (is the display usable?)";
        return false;
    }
    if (window->getWidth() != options.width || window->getHeight() != options.height) {
        error = "the window came out " + std::to_string(window->getWidth()) + "x" +
                std::to_string(window->getHeight()) + " instead of the requested size";
        return false;
    }
    // On the capture clock from before the attach: the scene sees step 0's time throughout.
    host = std::make_unique<app::SceneHost>(window, schedule.grid());
    scene = std::make_shared<EmberValeScene>(app::AssetRoot(options.assets));
    scene->onAttach(window);
    host->setLayer(scene);
    if (!scene->attached) {
        error = "the scene could not be set up";
        return false;
    }
    if (!scene->getLoadErrors().empty()) {
        error = loadFailureSummary(scene->getLoadErrors());
        return false;
    }
    if (!options.buffer.empty()) {
        scene->getSettings().outputBuffer = options.buffer;
    }
    times.setUp = secondsSince(start);
    return true;
}

bool CaptureSession::run(FrameSink& sink, ProgressBar& progress, std::string& error) {
    if (!scene || !scene->attached) {
        error = "the scene is not attached";
        sink.abandon();
        return false;
    }
    bool ok = true;
    {
        FrameWriter writer(sink, kWriterQueue);
        ok = renderFrames(writer, progress, error);
        const auto start = Clock::now();
        ok = writer.drain() && ok;
        times.writerWait = writer.waitSeconds();
        times.writerBusy = writer.busySeconds();
        if (ok && !sink.finish()) {
            ok = false;
        }
        times.finish = secondsSince(start);
    }
    if (!ok) {
        sink.abandon(); // may add what became of the encoder to its error
        if (error.empty()) {
            error = sink.error();
        }
    }
    return ok;
}

bool CaptureSession::renderFrames(FrameWriter& writer, ProgressBar& progress, std::string& error) {
    const auto start = Clock::now();
    PixelReadback readback(options.width, options.height, kReadbackDepth);
    bool writerOk = true;
    auto hand = [&](std::optional<Frame> frame) {
        if (frame && writerOk) {
            writerOk = writer.push(std::move(*frame));
        }
    };

    long rendered = 0;
    progress.begin();
    // Every step from 0 is updated, since some fades multiply once per step; only the
    // steps written are rendered.
    for (long step = 0; step <= schedule.lastStep() && writerOk; ++step) {
        const bool writes = schedule.writes(step);
        const auto sceneStart = Clock::now();
        host->advanceTo(step, writes);
        times.scene += secondsSince(sceneStart);
        if (!writes) {
            continue;
        }
        hand(readback.capture(step, rendered++));
        progress.update(rendered);
    }
    while (writerOk) {
        std::optional<Frame> frame = readback.finishOldest();
        if (!frame) {
            break;
        }
        hand(std::move(frame));
    }
    times.renderWait = readback.renderWaitSeconds();
    times.readBack = readback.issueSeconds() + readback.copySeconds();
    times.frames = rendered;
    times.loop = secondsSince(start);
    if (readback.failed()) {
        error = "a frame could not be read back from the GL";
        return false;
    }
    return writerOk;
}

} // namespace ev::capture
