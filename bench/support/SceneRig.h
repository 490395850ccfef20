// The demo scene in a hidden window of a chosen size, for benchmarks: one GL
// context, any number of scenes attached to it (each loads from its own asset
// root), each driven by a scene host at chosen scene times.
// The soundtrack goes to SDL's dummy audio driver unless another one is chosen.
#pragma once

#include "app/SceneHost.h"
#include "app/Window.h"
#include "demo/EmberValeScene.h"

#include <memory>

namespace ev::bench {

class SceneRig {
public:
    // The scene times the frame is timed at: two in the hall, two in the vale.
    static constexpr double kSceneTimes[] = {20.0, 45.0, 75.0, 92.0};

    SceneRig(int width, int height);

    // Whether the window and its GL context exist.
    bool ok() const { return window->hasContext(); }
    const std::shared_ptr<app::Window>& getWindow() const { return window; }

    // A new scene reading `assets`, attached to the window.
    std::shared_ptr<EmberValeScene> attach(const app::AssetRoot& assets = app::AssetRoot()) const;
    // A host for `scene` on the window's manual clock: host.step(t) pins the window's
    // time to t, then updates and renders the scene at t.
    app::SceneHost host(std::shared_ptr<EmberValeScene> scene) const;

private:
    std::shared_ptr<app::Window> window;
};

} // namespace ev::bench
