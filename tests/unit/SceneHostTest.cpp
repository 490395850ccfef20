// The scene host: which frame calls a layer gets, in what order and at what
// times; the fixed-step grid; the replay from step 0 on a seek back; and the
// playback clock a viewer turns into steps. What the host does to a window's
// clock is in tests/gl/SceneHostClockTest.cpp.
#include "app/SceneHost.h"
#include "app/PlaybackClock.h"
#include "app/StepGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ev::app::PlaybackClock;
using ev::app::SceneHost;
using ev::app::StepGrid;

// Records its frame calls as "pre", "update <t>", "render <t>", "post".
class RecordingLayer : public ev::app::LayerBase {
public:
    // The host calls only an attached layer, so the recorder starts attached; a test clears the
    // flag to see the calls stop.
    RecordingLayer() { attached = true; }
    void onPreUpdate() override { calls.push_back("pre"); }
    void onUpdate(double time) override {
        // std::to_string keeps six decimals, so 1/30 reads 0.033333 here; updateTimes holds the
        // exact double for strict comparisons.
        calls.push_back("update " + std::to_string(time));
        updateTimes.push_back(time);
    }
    void onRender(double time) override {
        calls.push_back("render " + std::to_string(time));
        renderTimes.push_back(time);
    }
    void onPostRender() override { calls.push_back("post"); }

    std::vector<std::string> calls;
    std::vector<double> updateTimes, renderTimes;
};

struct Hosted {
    // The layer is declared before the host, so it exists when this body hands it over. The shared
    // pointer lets a test read the recordings afterwards.
    explicit Hosted(double fps = 30.0) : host(nullptr, StepGrid(fps)) { host.setLayer(layer); }
    std::shared_ptr<RecordingLayer> layer = std::make_shared<RecordingLayer>();
    SceneHost host;
};

TEST(SceneHost, StepMakesTheCallsAskedForInTheLayersOrder) {
    struct Case {
        SceneHost::Calls calls;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SceneHost::Calls::All, {"pre", "update 1.500000", "render 1.500000", "post"}},
        {SceneHost::Calls::UpdateOnly, {"pre", "update 1.500000"}},
        {SceneHost::Calls::RenderOnly, {"render 1.500000", "post"}},
    };
    for (const Case& c : cases) {
        Hosted h;
        EXPECT_TRUE(h.host.step(1.5, c.calls));
        EXPECT_EQ(h.layer->calls, c.expected);
    }
}

TEST(SceneHost, OnlyAnAttachedLayerGetsCalls) {
    Hosted h;
    h.layer->attached = false;
    EXPECT_FALSE(h.host.step(2.0));
    h.host.advanceTo(3);
    EXPECT_TRUE(h.layer->calls.empty());

    // A host with no layer at all reports false as well, just like one whose layer is detached.
    SceneHost empty(nullptr, StepGrid());
    EXPECT_FALSE(empty.step(2.0));
}

TEST(SceneHost, AdvanceUpdatesEveryStepAndRendersOnlyTheTarget) {
    Hosted h(30.0);
    // A new host has not run step 0 yet, so reaching step 3 takes four updates, 0 to 3.
    h.host.advanceTo(3);
    EXPECT_EQ(h.layer->calls, (std::vector<std::string>{"pre", "update 0.000000", "pre", "update 0.033333",
                                                        "pre", "update 0.066667", "pre", "update 0.100000",
                                                        "render 0.100000", "post"}));
    EXPECT_EQ(h.host.currentStep(), 3);

    h.layer->calls.clear();
    // Continues with step 4, at 4/30 = 0.133333; false leaves out both the render and the post
    // call.
    h.host.advanceTo(5, false);
    EXPECT_EQ(h.layer->calls, (std::vector<std::string>{"pre", "update 0.133333", "pre", "update 0.166667"}));

    h.layer->calls.clear();
    h.host.advanceTo(5);
    EXPECT_EQ(h.layer->calls, (std::vector<std::string>{"render 0.166667", "post"}))
        << "at the current step the same state is drawn again, without an update";
}

TEST(SceneHost, StepTimesComeFromTheStepNumberNotASum) {
    // 1/30 summed 3000 times drifts away from 100; k / 30 does not.
    Hosted h(30.0);
    h.host.advanceTo(3000, false);
    // 3001 and not 3000, because step 0 is updated too.
    ASSERT_EQ(h.layer->updateTimes.size(), 3001u);
    for (size_t k = 0; k < h.layer->updateTimes.size(); ++k) {
        // Exact equality holds only if the time is one division of the step number, without
        // accumulated rounding.
        ASSERT_EQ(h.layer->updateTimes[k], static_cast<double>(k) / 30.0) << k;
    }
    EXPECT_EQ(h.layer->updateTimes.back(), 100.0);

    const StepGrid offset(24.0, 10.0);
    EXPECT_EQ(offset.timeOf(0), 10.0);
    // The origin is added after the division: 10 + 36/24 = 11.5.
    EXPECT_EQ(offset.timeOf(36), 11.5);
}

TEST(SceneHost, SeekingBackRewindsAndReplaysFromStepZero) {
    Hosted h(10.0);
    int rewinds = 0;
    // Clearing the records on rewind leaves only the replay's updates to compare. renderTimes is
    // kept, so the check below looks at its last entry.
    h.host.setRewind([&] {
        ++rewinds;
        h.layer->calls.clear();
        h.layer->updateTimes.clear();
    });
    // Forward from the start, 2.0 s at 10 steps per second is step 20, so no rewind is needed.
    h.host.seek(2.0);
    EXPECT_EQ(h.host.currentStep(), 20);
    EXPECT_EQ(rewinds, 0);

    h.host.seek(0.45); // the last step at or before: 0.4
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(h.host.currentStep(), 4);
    EXPECT_EQ(h.layer->updateTimes, (std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4}));
    EXPECT_EQ(h.layer->renderTimes.back(), 0.4);

    h.host.seek(0.45); // where it stands: drawn again, nothing replayed
    EXPECT_EQ(rewinds, 1);
    EXPECT_EQ(h.layer->updateTimes.size(), 5u);

    // The grid alone would give step -30, but the host stops at 0. That lies behind step 4, hence
    // a second rewind.
    h.host.seek(-3.0); // before the first step: step 0
    EXPECT_EQ(rewinds, 2);
    EXPECT_EQ(h.host.currentStep(), 0);
    EXPECT_EQ(h.layer->updateTimes, (std::vector<double>{0.0}));
}

TEST(StepGrid, FindsTheStepsAroundATime) {
    struct Case {
        double fps, origin, time;
        long atOrAfter, atOrBefore;
    };
    // For 0.21 s the position is 6.3 steps, between 6 and 7. With origin 10, 10.05 s is 1.2 steps
    // in, and 9.0 s is exactly 24 steps before it, so both searches give -24.
    const Case cases[] = {
        {30, 0, 0.2, 6, 6},        // 0.2 × 30 is a hair off 6 in binary: still step 6
        {30, 0, 0.21, 7, 6},       //
        {30, 0, 45.0, 1350, 1350}, //
        {24, 10, 9.0, -24, -24},   // before the origin
        {24, 10, 10.05, 2, 1},     //
        {25, 0, 0.0, 0, 0},        //
    };
    for (const Case& c : cases) {
        const StepGrid grid(c.fps, c.origin);
        EXPECT_EQ(grid.stepAtOrAfter(c.time), c.atOrAfter) << c.fps << " " << c.time;
        EXPECT_EQ(grid.stepAtOrBefore(c.time), c.atOrBefore) << c.fps << " " << c.time;
    }
}

// Wall times are passed in by hand, so the test never waits. Each change of state must keep the
// time reached so far and count on from there.
TEST(PlaybackClock, FollowsTheWallClockAtItsSpeedAndStandsStillWhenPaused) {
    PlaybackClock clock(5.0);
    EXPECT_FALSE(clock.isPlaying());
    EXPECT_EQ(clock.timeAt(100.0), 5.0) << "paused until played";

    clock.play(100.0);
    EXPECT_EQ(clock.timeAt(102.0), 7.0);
    // Two seconds at full speed reached 7.0, and four more at half speed add 2. Applying 0.5 to
    // the whole stretch since play would give 8.0 instead.
    clock.setSpeed(0.5, 102.0);
    EXPECT_EQ(clock.timeAt(106.0), 9.0) << "the speed applies from the moment it changed";
    clock.pause(106.0);
    EXPECT_EQ(clock.timeAt(200.0), 9.0);
    // A jump while paused moves the time but does not start the clock, so 40.0 still stands 100
    // wall seconds later.
    clock.jumpTo(40.0, 200.0);
    EXPECT_EQ(clock.timeAt(300.0), 40.0);
    clock.play(300.0);
    // Four wall seconds at the kept speed of 0.5 add 2 to 40.
    EXPECT_EQ(clock.timeAt(304.0), 42.0) << "plays on from the jump at the speed set before";
}

} // namespace
