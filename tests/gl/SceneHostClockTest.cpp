// The scene host and a real window's clock: on the fixed-step clock the window's time is
// pinned to each step, so that everything the scene reads through the window agrees with
// the step; switched to the live clock the host gives the window its own clock back.
#include "app/SceneHost.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>

#include <memory>
#include <vector>

namespace {

using ev::app::SceneHost;
using ev::app::StepGrid;

// Reads the window's clock at every update, as a scene's animations would.
class ClockReadingLayer : public ev::app::LayerBase {
public:
    explicit ClockReadingLayer(std::shared_ptr<ev::app::Window> window) : window(std::move(window)) {
        attached = true;
    }
    void onUpdate(double time) override {
        updates.push_back(time);
        windowTimes.push_back(window->getTime());
    }
    std::shared_ptr<ev::app::Window> window;
    std::vector<double> updates, windowTimes;
};

// Waits until the windowing clock has moved on by `seconds`.
void letTimePass(double seconds) {
    const double until = glfwGetTime() + seconds;
    while (glfwGetTime() < until) {
    }
}

class SceneHostClock : public ev::test::GlTest {};

TEST_F(SceneHostClock, TheFixedClockPinsTheWindowsTimeAndTheLiveClockReleasesIt) {
    const std::shared_ptr<ev::app::Window> window = ev::test::sharedGlWindow();
    const auto layer = std::make_shared<ClockReadingLayer>(window);
    // An origin far from the windowing clock's own reading, so that no moment confuses them.
    SceneHost host(window, StepGrid(10.0, 1000.0));
    host.setLayer(layer);
    EXPECT_EQ(window->getTime(), 1000.0) << "pinned to the grid's origin before the first step";
    host.advanceTo(2);
    ASSERT_EQ(layer->windowTimes.size(), 3u);
    EXPECT_EQ(layer->windowTimes, layer->updates) << "the window says the step's time";
    EXPECT_NEAR(layer->windowTimes[2], 1000.2, 1e-9);
    letTimePass(0.05);
    EXPECT_EQ(window->getTime(), layer->updates[2]) << "the pinned time stands while the wall clock runs";

    const double origin = glfwGetTime();
    host.useLiveClock(origin);
    letTimePass(0.05);
    const double before = glfwGetTime();
    const double released = window->getTime();
    const double after = glfwGetTime();
    EXPECT_GE(released, before) << "released: the window's own clock again";
    EXPECT_LE(released, after);
    layer->updates.clear();
    layer->windowTimes.clear();
    host.step(host.liveTime(window->getTime()));
    ASSERT_EQ(layer->updates.size(), 1u);
    EXPECT_NEAR(layer->updates[0], layer->windowTimes[0] - origin, 0.1) << "live time counts from the origin";
    EXPECT_GE(layer->updates[0], 0.05);
}

} // namespace
