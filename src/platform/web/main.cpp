// Entry point of the Ember Vale demo on the web. The browser owns the frame loop: each of
// its animation frames steps the scene once through a SceneHost, on the live clock that
// follows the soundtrack (see WebClock). The page passes a test hook as arguments:
//
//     --at T      show the scene at T seconds, on the offline capture's fixed 30 steps/s
//     --paused    with --at: stand still there (no sound)
//
// and ev_web_seek(T) moves such a page to another moment.
#include "app/FrameStats.h"
#include "app/Log.h"
#include "app/SceneHost.h"
#include "app/StepGrid.h"
#include "audio/SoundEngine.h"
#include "demo/EmberVale.h"
#include "demo/EmberValeScene.h"
#include "platform/web/WebClock.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

extern "C" void ev_web_frame(double sceneTime, int framesPerSecond, int followsSound);

namespace {

// The capture's default rate: a frame at T here is the capture's frame at T.
constexpr double kFixedStepsPerSecond = 30.0;

struct Viewer {
    EmberVale* app = nullptr;
    ev::app::SceneHost host{nullptr};
    ev::app::FrameCounter counter{0.0};
    std::optional<double> at; // the test hook's moment, when given
    bool paused = false;
    double playStart = 0.0; // wall-clock scene time when --at started playing
};

Viewer& viewer() {
    static Viewer v;
    return v;
}

void frame(void*) {
    Viewer& v = viewer();
    const std::shared_ptr<ev::app::Window>& window = v.app->getWindow();
    if (window->shouldClose()) {
        emscripten_cancel_main_loop();
        return;
    }
    const double now = ev::platform::WebClock::now();
    v.counter.tick(now);
    window->pollEvents();
    double sceneTime = 0.0;
    if (!v.at) {
        sceneTime = v.host.liveTime(ev::platform::WebClock::sceneTime());
        v.host.step(sceneTime);
    } else if (!v.paused) {
        sceneTime = *v.at + ev::platform::WebClock::sceneTime() - v.playStart;
        v.host.seek(sceneTime);
    } else {
        sceneTime = v.host.grid().timeOf(v.host.currentStep()); // drawn once, by the seek
    }
    ev_web_frame(sceneTime, v.counter.framesPerSecond(), ev::platform::WebClock::followsSound());
    window->swapBuffers();
}

// Fixed steps, as the capture and the studio's --at: the scene is updated through every step
// up to T and the frame at T drawn.
void seekTo(double time) {
    Viewer& v = viewer();
    if (v.host.isLive()) {
        v.host.useFixedClock(ev::app::StepGrid(kFixedStepsPerSecond));
        if (ev::audio::SoundEngine* engine = ev::app::Application::getSoundEngine()) {
            engine->setAllSoundsPaused(true);
        }
    }
    v.at = time;
    v.playStart = ev::platform::WebClock::sceneTime();
    v.host.seek(time);
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void ev_web_seek(double time, int paused) {
    viewer().paused = paused != 0;
    seekTo(time);
}

int main(int argc, char** argv) {
    Viewer& v = viewer();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
            v.at = std::strtod(argv[++i], nullptr);
        } else if (std::strcmp(argv[i], "--paused") == 0) {
            v.paused = true;
        }
    }
    // Lives as long as the page: the browser's frames keep calling into it after main returns.
    v.app = new EmberVale("Ember Vale", 1920, 1080);
    if (!v.app->hasContext()) {
        return EXIT_FAILURE; // the reason has been logged; there is nothing to draw with
    }
    v.app->onStart();
    v.host = ev::app::SceneHost(v.app->getWindow());
    v.host.setLayer(v.app->getActiveScene());
    // A seek back replays the steps from 0, as the studio's does: the lights' fades multiply
    // once per step and must start over from their first state.
    if (auto scene = std::dynamic_pointer_cast<EmberValeScene>(v.app->getActiveScene())) {
        v.host.setRewind([scene] { scene->rewind(); });
    }
    ev::platform::WebClock::anchor();
    v.host.useLiveClock(0.0);
    if (v.at) {
        seekTo(*v.at);
    }
    v.counter = ev::app::FrameCounter(ev::platform::WebClock::now());
    ev::log::info("Running Application!");
    emscripten_set_main_loop_arg(frame, nullptr, 0, true);
    return 0;
}

// Escape on the page: the demo ends at once, as on the desktop (no shutdown lines there either).
extern "C" EMSCRIPTEN_KEEPALIVE void ev_web_end() {
    emscripten_cancel_main_loop();
    ev::app::Application::releaseSoundEngine();
}
