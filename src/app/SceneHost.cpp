// Drives one layer through its frames on a live or a fixed-step clock.
#include "app/SceneHost.h"

#include <algorithm>

namespace ev::app {

SceneHost::SceneHost(std::shared_ptr<Window> window) : window(std::move(window)) {
    useLiveClock(0.0);
}

SceneHost::SceneHost(std::shared_ptr<Window> window, StepGrid grid) : window(std::move(window)) {
    useFixedClock(grid);
}

bool SceneHost::step(double time, Calls calls) {
    if (!current || !current->attached) {
        return false;
    }
    if (!live && window) {
        window->setManualTime(time);
    }
    if (calls != Calls::RenderOnly) {
        current->onPreUpdate();
        current->onUpdate(time);
    }
    if (calls != Calls::UpdateOnly) {
        current->onRender(time);
        current->onPostRender();
    }
    return true;
}

void SceneHost::useLiveClock(double origin) {
    live = true;
    liveOrigin = origin;
    if (window) {
        window->setManualTime(std::nullopt);
    }
}

void SceneHost::useFixedClock(StepGrid grid) {
    live = false;
    steps = grid;
    // Marks step 0 as still to be updated, so advanceTo(0) on a fresh grid runs it instead of only
    // drawing.
    updated = -1;
    if (window) {
        window->setManualTime(steps.origin());
    }
}

void SceneHost::advanceTo(long target, bool render) {
    target = std::max(target, 0L); // there is nothing before step 0
    // A fresh grid never gets here, since the target is at least 0 and the count is -1; the
    // callback runs only when going back.
    if (target < updated) {
        if (onRewind) {
            onRewind();
        }
        updated = -1;
    }
    if (target == updated) { // nothing new to update: the same state drawn again
        if (render) {
            step(steps.timeOf(target), Calls::RenderOnly);
        }
        return;
    }
    // Stops one short so that the target's update and render share one step() call. With 2 updated
    // and a target of 5, steps 3 and 4 only update, then 5 is updated and drawn.
    while (updated < target - 1) {
        step(steps.timeOf(++updated), Calls::UpdateOnly);
    }
    updated = target;
    step(steps.timeOf(target), render ? Calls::All : Calls::UpdateOnly);
}

void SceneHost::seek(double time, bool render) {
    // At 30 steps a second from origin 0, 1.51 s falls at 45.3 and lands on step 45. A time before
    // the origin gives a negative step, which advanceTo raises to 0.
    advanceTo(steps.stepAtOrBefore(time), render);
}

} // namespace ev::app
