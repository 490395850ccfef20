// Drives one layer through its frames: the one place where a layer's frame calls
// are made (pre-update, update(t), render(t), post-render), and the clock that
// gives t. The clock is either live (the windowing clock since an origin, as the
// demo's frame loop uses it) or fixed-step (the times of a StepGrid, for offline
// renders, seeks and tests; the window's manual time is pinned to every step, so
// every clock the scene reads agrees).
//
// Fixed steps replay exactly: some of a scene's state changes once per update (a
// fade that multiplies), so step k is only ever reached by updating every step
// before it, from 0. Updates are cheap; renders are what cost.
//
//     app::SceneHost host(window, app::StepGrid(30.0));  // fixed: step k at k / 30 s
//     host.setLayer(scene);                              // an attached layer
//     host.advanceTo(90);                // updates steps 0..90, renders step 90 (3 s)
//     host.seek(1.5);                    // back: rewinds, updates 0..45, renders 45
//     host.step(12.0);                   // one whole step at any time, grid or not
//
//     host.useLiveClock(glfwGetTime());  // live, as Application::run does:
//     host.step(host.liveTime(glfwGetTime()));
#pragma once

#include "app/LayerBase.h"
#include "app/StepGrid.h"
#include "app/Window.h"

#include <functional>
#include <memory>

namespace ev::app {

class SceneHost {
public:
    // Which of a step's calls to make.
    enum class Calls {
        All,        // onPreUpdate, onUpdate(t), onRender(t), onPostRender
        UpdateOnly, // onPreUpdate, onUpdate(t): the scene moves on, nothing is drawn
        RenderOnly, // onRender(t), onPostRender: the same state drawn again
    };

    // A host on the live clock with origin 0.
    explicit SceneHost(std::shared_ptr<Window> window);
    // A host on the fixed-step clock of `grid`, before its first step.
    SceneHost(std::shared_ptr<Window> window, StepGrid grid);

    // The layer that gets the steps; only while its `attached` flag is set does it get calls.
    void setLayer(std::shared_ptr<LayerBase> layer) { current = std::move(layer); }
    const std::shared_ptr<LayerBase>& getLayer() const { return current; }

    // One step at scene time `time`. On the fixed clock the window's manual time is pinned
    // to `time` first. Returns whether an attached layer got the calls.
    bool step(double time, Calls calls = Calls::All);

    // Live clock: scene time is a windowing-clock reading minus `origin`; the window goes
    // back to its own clock.
    void useLiveClock(double origin);
    double liveTime(double windowingClock) const { return windowingClock - liveOrigin; }
    bool isLive() const { return live; }

    // Fixed-step clock on `grid`, before its first step; the window's time is pinned to
    // the grid's origin, so that an attach that follows sees the time step 0 will.
    void useFixedClock(StepGrid grid);
    const StepGrid& grid() const { return steps; }
    // The last step updated on the grid; -1 before the first.
    long currentStep() const { return updated; }
    // Updates every step after the current one up to `target` (rewinding and starting over
    // from step 0 when `target` lies behind), then renders `target` unless `render` is false.
    // At the current step nothing is updated and the same state is drawn again.
    void advanceTo(long target, bool render = true);
    // advanceTo the last step at or before `time`.
    void seek(double time, bool render = true);
    // Called before a replay starts over from step 0, to put back what the updates change
    // (a scene's light fades, say), so that step k comes out as it does in a fresh scene.
    void setRewind(std::function<void()> rewind) { onRewind = std::move(rewind); }

private:
    std::shared_ptr<Window> window;
    std::shared_ptr<LayerBase> current;
    bool live = false;
    double liveOrigin = 0.0;
    StepGrid steps;
    long updated = -1;
    std::function<void()> onRewind;
};

} // namespace ev::app
