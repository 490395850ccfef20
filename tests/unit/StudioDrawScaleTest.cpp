// The size the studio draws at while it moves: standing still the full size; playing,
// a fraction picked from the frame times with hysteresis (down at once, up only with
// room to spare and after a while); a pinned fraction; scrubs as moving.
#include "DrawScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using ev::studio::DrawScale;

// A machine whose frame at divisor d takes cost(d) seconds: runs `frames` frames from
// `wall` on, as the studio does (next, draw, frameTook), and returns the divisors drawn.
std::vector<int> play(DrawScale& scale, bool playing, const std::function<double(int)>& cost, int frames,
                      double& wall) {
    std::vector<int> drawn;
    for (int i = 0; i < frames; ++i) {
        const int divisor = scale.next(playing, wall);
        const double seconds = cost(divisor);
        scale.frameTook(divisor, seconds, wall);
        wall += seconds;
        drawn.push_back(divisor);
    }
    return drawn;
}

// Cost that grows with the pixels, over a fixed part, the way a software renderer's does.
std::function<double(int)> machine(double fixed, double fullPixels) {
    return [=](int divisor) {
        return fixed + fullPixels / (divisor * divisor);
    };
}

TEST(StudioDrawScale, SidesAreWholeFractionsOfTheWindowRoundedUp) {
    struct Case {
        int full, divisor, side;
    };
    const Case cases[] = {{1280, 1, 1280}, {1280, 2, 640}, {1280, 3, 427}, {720, 3, 240},
                          {1280, 4, 320},  {720, 4, 180},  {1, 4, 1},      {641, 2, 321}};
    for (const Case& c : cases) {
        EXPECT_EQ(DrawScale::extent(c.full, c.divisor), c.side) << c.full << " / " << c.divisor;
    }
    EXPECT_TRUE(DrawScale::isDivisor(3));
    EXPECT_FALSE(DrawScale::isDivisor(5));
}

TEST(StudioDrawScale, PlayingPicksTheLargestSizeThatHoldsTheRateAndStandingStillTheFullOne) {
    struct Case {
        double fixed, full;
        int settled; // the divisor it settles on
    };
    // Budget 1/12 s: a size is taken when expected at 85 % of it, and kept while under 95 %.
    const Case cases[] = {
        {0.005, 0.040, 1}, // fast: full size all along
        {0.010, 0.200, 2}, // 0.060 at 1/2
        {0.010, 0.450, 3}, // 0.123 at 1/2, 0.060 at 1/3
        {0.020, 0.800, 4}, // 0.109 at 1/3, 0.070 at 1/4
        {0.200, 2.000, 4}, // too slow even at 1/4: the smallest there is
    };
    for (const Case& c : cases) {
        DrawScale scale;
        double wall = 0.0;
        const std::vector<int> drawn = play(scale, true, machine(c.fixed, c.full), 200, wall);
        EXPECT_EQ(drawn.back(), c.settled) << c.full;
        int changes = 0;
        for (size_t i = 1; i < drawn.size(); ++i) {
            changes += drawn[i] != drawn[i - 1];
        }
        EXPECT_LE(changes, 3) << "settles instead of going back and forth: " << c.full;
        EXPECT_EQ(play(scale, false, machine(c.fixed, c.full), 1, wall).front(), 1) << "paused: full size";
        EXPECT_EQ(play(scale, true, machine(c.fixed, c.full), 1, wall).front(), c.settled)
            << "playing again starts where it was";
    }
}

TEST(StudioDrawScale, ANoisyMachineNearTheBoundKeepsItsSize) {
    DrawScale scale;
    double wall = 0.0;
    play(scale, true, machine(0.010, 0.450), 40, wall);
    ASSERT_EQ(scale.getChosen(), 3);
    // Between 70 % and 95 % of the budget at 1/3, now and then faster: no change either way.
    int frame = 0;
    const std::vector<int> drawn = play(
        scale, true, [&](int) { return ++frame % 5 == 0 ? 0.040 : 0.072; }, 100, wall);
    for (int divisor : drawn) {
        EXPECT_EQ(divisor, 3);
    }
}

TEST(StudioDrawScale, ALargerSizeWaitsForTheHoldAndASlowerMachineStepsDownAtOnce) {
    DrawScale scale;
    double wall = 0.0;
    double takenUp = 0.0; // the instant of the frame after which 1/4 was chosen
    while (scale.getChosen() != 4 && wall < 10.0) {
        takenUp = wall;
        play(scale, true, machine(0.020, 0.800), 1, wall);
    }
    ASSERT_EQ(scale.getChosen(), 4);
    // The machine becomes fast at once: even the full size would fit with room to spare.
    const auto fast = machine(0.002, 0.030);
    double firstLarger = -1.0;
    for (int i = 0; i < 2000 && firstLarger < 0.0; ++i) {
        const double at = wall;
        if (play(scale, true, fast, 1, wall).front() != 4) {
            firstLarger = at;
        }
    }
    ASSERT_GE(firstLarger, 0.0) << "never larger";
    EXPECT_GE(firstLarger - takenUp, 1.4) << "a larger size only after the current one held";
    // The full size's own slow frames count until they are 10 s old; then it fits too.
    EXPECT_EQ(play(scale, true, fast, 2000, wall).back(), 1);
    // Slow again: the very next measured frames go down.
    EXPECT_GT(play(scale, true, machine(0.020, 0.800), 3, wall).back(), 1);
}

TEST(StudioDrawScale, APinnedSizeHoldsWhileMovingAndStandingStillIsFull) {
    DrawScale scale;
    scale.pin(2);
    double wall = 0.0;
    for (int divisor : play(scale, true, machine(0.5, 5.0), 20, wall)) {
        EXPECT_EQ(divisor, 2);
    }
    EXPECT_EQ(play(scale, false, machine(0.5, 5.0), 1, wall).front(), 1);
    scale.pin(std::nullopt);
    EXPECT_EQ(play(scale, true, machine(0.5, 5.0), 5, wall).back(), 4) << "measured again once unpinned";
}

TEST(StudioDrawScale, SeeksInQuickSuccessionAreAScrubAndASingleSeekIsNot) {
    DrawScale scale;
    unsigned jumps = 0;
    double time = 10.0;
    double wall = 0.0;
    const auto frame = [&](bool seek) {
        if (seek) {
            ++jumps, time += 0.5;
        }
        scale.noteSeeks(jumps, time, wall);
        const int divisor = scale.next(false, wall);
        scale.frameTook(divisor, 0.4, wall);
        wall += 0.4;
        return divisor;
    };
    frame(false);
    EXPECT_EQ(frame(true), 1) << "one seek: the full size at once";
    EXPECT_EQ(frame(false), 1);
    frame(false);
    EXPECT_EQ(frame(true), 1);
    EXPECT_GT(frame(true), 1) << "a second seek right after: a scrub";
    EXPECT_GT(frame(true), 1);
    frame(false);
    EXPECT_EQ(frame(false), 1) << "the scrub has ended";
    // A play that starts where the time stands is no seek.
    ++jumps;
    scale.noteSeeks(jumps, time, wall);
    EXPECT_EQ(scale.next(false, wall + 0.1), 1);
}

} // namespace
