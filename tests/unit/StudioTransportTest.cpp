// The studio's transport and timeline marks: beats from the score's grid, cuts from the
// camera's tracks, seeks by beat and by frame, the loop region, the end, and the jump
// count that the music follows.
#include "TimelineMarks.h"
#include "Transport.h"

#include "demo/CameraPath.h"
#include "graphics/PerspectiveCamera.h"
#include "score/EmberValeScore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ev::studio::TimelineMarks;
using ev::studio::Transport;

// Checks the timeline's marks and the transport that moves along them, with clock readings passed
// in as plain numbers so that no test has to wait. The marks are built either from the real score
// and the camera's three tracks or from a bare grid with a beat every 0.5 s from 0.25 s in a 100 s
// piece. In the transport tests beginFrame takes an absolute clock reading, and what it adds to
// the time is the difference from the reading before; commands then act on the time that frame
// left.
TimelineMarks demoMarks() {
    ev::graphics::PerspectiveCamera camera;
    addCameraPath(*camera.getPositionAnimation(), *camera.getRotationAnimation(), *camera.getFovAnimation(),
                  45.0f);
    return TimelineMarks::forDemo(ev::synth::EmberValeScore::score(), camera, 108.0);
}

TEST(StudioTimelineMarks, BeatsComeFromTheScoreAndCutsFromTheCameraPath) {
    const TimelineMarks marks = demoMarks();
    const ev::synth::Score score = ev::synth::EmberValeScore::score();
    EXPECT_DOUBLE_EQ(marks.beatTime(0), score.firstBeatSeconds);
    EXPECT_DOUBLE_EQ(marks.beatTime(10), score.beatTime(10));
    EXPECT_TRUE(marks.startsBar(8));
    EXPECT_FALSE(marks.startsBar(9));
    // The path's jumps: keys a millisecond apart, and the two rotation keys at 70 s.
    const std::vector<double> expected = {13.384, 22.09, 26.468, 31.0, 70.0, 88.0};
    // Stops here on a wrong count, since the loop below indexes the marks' cuts by the expected
    // list's length.
    ASSERT_EQ(marks.getCuts().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(marks.getCuts()[i], expected[i], 1e-9) << i;
    }
    ASSERT_EQ(marks.getSections().size(), score.sections.size());
    EXPECT_EQ(marks.getSections().front().name, score.sections.front().name);
    EXPECT_DOUBLE_EQ(marks.getSections().front().start, score.firstBeatSeconds);
}

TEST(StudioTimelineMarks, NextAndPreviousBeatStepOffTheCurrentOne) {
    const TimelineMarks marks(0.5, 0.25, 4, 100.0);
    struct Case {
        double from, next, previous;
    };
    // Beats lie at 0.25 + 0.5n, so 10.1 sits between 9.75 and 10.25, while 10.25 is itself a beat
    // and must step off to 10.75 or 9.75. The marks do not clamp: before 0.25 comes beat -1 at
    // -0.25.
    const Case cases[] = {{0.0, 0.25, -0.25}, {0.25, 0.75, -0.25}, {10.1, 10.25, 9.75}, {10.25, 10.75, 9.75}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(marks.nextBeat(c.from), c.next) << c.from;
        EXPECT_DOUBLE_EQ(marks.previousBeat(c.from), c.previous) << c.from;
    }
}

TEST(StudioTransport, PlaysPausesAndSeeksAtTheFramesInstant) {
    const TimelineMarks marks(0.5, 0.25, 4, 100.0);
    Transport transport(marks, 45.0, false, 1000.0);
    // The clock's reading has to move on even while paused; otherwise the frame at 1005 would add
    // 5 s instead of the 2 s since 1003.
    transport.beginFrame(1003.0);
    EXPECT_DOUBLE_EQ(transport.time(), 45.0) << "paused: the time stands";
    transport.togglePlay();
    transport.beginFrame(1005.0);
    EXPECT_DOUBLE_EQ(transport.time(), 47.0) << "played from the frame the key came in";
    transport.pause();
    transport.beginFrame(1009.0);
    EXPECT_DOUBLE_EQ(transport.time(), 47.0);
    transport.nextBeat();
    EXPECT_DOUBLE_EQ(transport.time(), 47.25);
    transport.nextBeat();
    EXPECT_DOUBLE_EQ(transport.time(), 47.75) << "from a beat, a whole beat on";
    transport.previousBeat();
    EXPECT_DOUBLE_EQ(transport.time(), 47.25);
    // 47.25 s is 1417.5 steps of 1/30 s, between two frames, so the next is 1418 and the one
    // before that 1417.
    transport.nextFrame();
    EXPECT_NEAR(transport.time(), 1418.0 / 30.0, 1e-9) << "next step of the capture's grid";
    transport.previousFrame();
    EXPECT_NEAR(transport.time(), 1417.0 / 30.0, 1e-9);
    transport.toEnd();
    EXPECT_DOUBLE_EQ(transport.time(), 100.0);
    transport.seek(-3.0);
    EXPECT_DOUBLE_EQ(transport.time(), 0.0) << "clamped to the piece";
}

TEST(StudioTransport, LoopsSpeedsStopsAtTheEndAndCountsJumps) {
    const TimelineMarks marks(0.5, 0.25, 4, 100.0);
    Transport transport(marks, 10.0, false, 0.0);
    transport.setLoopIn();
    transport.seek(12.0);
    transport.setLoopOut();
    ASSERT_TRUE(transport.hasLoop());
    transport.seek(11.0);
    transport.play(); // counts a jump of its own: the music starts there
    const unsigned jumps = transport.getJumps();
    // 11 + 1.5 = 12.5 is past the loop's end at 12; the time lands on 10 exactly, and the 0.5 s of
    // overshoot is dropped.
    transport.beginFrame(1.5);
    EXPECT_DOUBLE_EQ(transport.time(), 10.0) << "reaching the loop's end repeats it";
    EXPECT_EQ(transport.getJumps(), jumps + 1) << "the wrap is a jump the music follows";
    transport.clearLoop();
    transport.setSpeed(0.5);
    transport.beginFrame(3.5);
    EXPECT_DOUBLE_EQ(transport.time(), 11.0) << "two seconds at half speed";
    transport.seek(99.0);
    // 6.5 s at half speed would give 99 + 3.25 = 102.25, so the time is held at 100.
    transport.beginFrame(10.0);
    EXPECT_DOUBLE_EQ(transport.time(), 100.0);
    EXPECT_FALSE(transport.isPlaying()) << "stops at the end";
    transport.play();
    EXPECT_DOUBLE_EQ(transport.time(), 0.0) << "playing from the end starts over";
}

} // namespace
