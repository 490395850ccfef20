// The demo scene in a hidden window, for benchmarks.
#include "SceneRig.h"

#include <cstdlib>

namespace ev::bench {

namespace {
app::WindowOptions hiddenWindow() {
    app::WindowOptions options;
    options.fullscreen = false;
    options.visible = false;
    return options;
}

// Before the sound engine opens a device: a benchmark has no business playing music.
bool silenceAudio() {
    return setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;
}
} // namespace

SceneRig::SceneRig(int width, int height) {
    silenceAudio();
    window = std::make_shared<app::Window>(width, height, "Ember Vale bench", hiddenWindow());
}

std::shared_ptr<EmberValeScene> SceneRig::attach(const app::AssetRoot& assets) const {
    auto scene = std::make_shared<EmberValeScene>(assets);
    scene->onAttach(window);
    return scene;
}

app::SceneHost SceneRig::host(std::shared_ptr<EmberValeScene> scene) const {
    app::SceneHost host(window, app::StepGrid());
    host.setLayer(std::move(scene));
    return host;
}

} // namespace ev::bench
