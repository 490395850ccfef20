// Title statistics: the text and the one-second counting windows.
#include "app/FrameStats.h"

#include <gtest/gtest.h>

namespace {

using ev::app::FrameCounter;
using ev::app::frameStatsText;

TEST(FrameStatsText, FormatsCountMillisecondsAndElapsed) {
    struct Case {
        int fps;
        double elapsed;
        const char* text;
    };
    const Case cases[] = {
        {0, 0.0, "FPS: 0 | infms | 0.000000"},
        {60, 1.5, "FPS: 60 | 16.666666ms | 1.500000"},
        {1, 12.3456789, "FPS: 1 | 1000.000000ms | 12.345679"},
        {3, 70.0, "FPS: 3 | 333.333344ms | 70.000000"}, // float quotient, not double
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frameStatsText(c.fps, c.elapsed), c.text) << c.fps;
    }
}

TEST(FrameCounter, CountsFramesOfEachCompletedSecond) {
    FrameCounter counter(10.0);
    for (int i = 0; i < 30; ++i) {
        counter.tick(10.0 + i * 0.03); // 30 frames within the first second
    }
    EXPECT_EQ(counter.framesPerSecond(), 0) << "no window has completed yet";
    counter.tick(11.0);
    EXPECT_EQ(counter.framesPerSecond(), 31);
    counter.tick(11.5);
    EXPECT_EQ(counter.framesPerSecond(), 31) << "the value holds until the next window completes";
    counter.tick(12.0);
    EXPECT_EQ(counter.framesPerSecond(), 2);
}

TEST(FrameCounter, LongFrameAdvancesTheWindowByOneSecondOnly) {
    FrameCounter counter(0.0);
    counter.tick(0.1);
    counter.tick(2.6); // a 2.5 s frame closes the first window with 2 frames
    EXPECT_EQ(counter.framesPerSecond(), 2);
    counter.tick(2.61); // window start is 1.0: this frame closes the next window alone
    EXPECT_EQ(counter.framesPerSecond(), 1);
    counter.tick(2.62); // window start 2.0, 0.62 s in: still open
    EXPECT_EQ(counter.framesPerSecond(), 1);
    counter.tick(3.05); // closes at 3.0
    EXPECT_EQ(counter.framesPerSecond(), 2);
}

} // namespace
