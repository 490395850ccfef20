// One offline capture: a hidden window of the capture size with the demo scene
// attached, stepped on the capture clock (step k is scene time k / fps, and every
// clock the scene reads says so); the frames the schedule asks for are rendered by
// the scene's own onRender, read back asynchronously and handed to a writer thread.
#pragma once

#include "CaptureOptions.h"
#include "FrameSchedule.h"
#include "FrameSink.h"
#include "ProgressBar.h"

#include <memory>
#include <string>

class EmberValeScene;
namespace ev::app {
class SceneHost;
class Window;
} // namespace ev::app

namespace ev::capture {

class FrameWriter;

// Where the wall time of a capture went, in seconds.
struct CaptureTimings {
    double setUp = 0.0;      // window, context, scene attach
    double loop = 0.0;       // from the first step until the last frame was queued
    double scene = 0.0;      // inside the scene's update and render calls
    double renderWait = 0.0; // waiting for the GL to finish a frame before reading it
    double readBack = 0.0;   // starting reads, copying pixels out of the pixel-pack buffers
    double writerWait = 0.0; // waiting for room in the writer's queue
    double writerBusy = 0.0; // the writer thread inside the sink (overlaps rendering)
    double finish = 0.0;     // after the last frame: draining the queue, completing the output
    long frames = 0;

    // Share of the wall time (loop + finish) spent on anything but rendering.
    double outsideRenderingShare() const;
};

class CaptureSession {
public:
    CaptureSession(const CaptureOptions& options, const FrameSchedule& schedule);
    // Releases the scene while its context exists, then the window and the sound engine.
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Opens the hidden window and attaches the scene. Fails, with `error` listing what
    // went wrong, also when the scene reports anything it could not load.
    bool attach(std::string& error);
    // Renders every frame of the schedule into `sink` (after a successful attach), then
    // finishes it; on failure the sink is abandoned and `error` says why.
    bool run(FrameSink& sink, ProgressBar& progress, std::string& error);
    const CaptureTimings& timings() const { return times; }

private:
    bool renderFrames(FrameWriter& writer, ProgressBar& progress, std::string& error);

    const CaptureOptions& options;
    const FrameSchedule& schedule;
    std::shared_ptr<ev::app::Window> window;
    std::shared_ptr<EmberValeScene> scene;
    std::unique_ptr<ev::app::SceneHost> host;
    CaptureTimings times;
};

} // namespace ev::capture
