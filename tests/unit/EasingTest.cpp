// The thirty easing curves: ids, end points, midpoints, split points and the
// truncated pi constants the curves are defined with.
#include "animation/Easing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using namespace ev::animation;

const double rootHalf = std::sqrt(0.5);
// How far the constant of the bounce and elastic curves lies above pi.
const double bounceDelta = 3.1415926545 - M_PI;

struct CurveCase {
    std::int32_t id;
    EasingFunction function;
    double at0, atHalf, at1;
    double tolerance; // 0 where the formula is exact in binary floating point
};

// Midpoints worked out by hand from each formula (sin(pi/4) = sqrt(1/2) and so on).
const CurveCase curveCases[] = {
    {InBounce, easeInBounce, 0, 0.125 * rootHalf, 1, 1e-8},
    {InElastic, easeInElastic, 0, 0.0625 * rootHalf, 1, 1e-8},
    {InBack, easeInBack, 0, 0.25 * (0.5 * 2.70158 - 1.70158), 1, 1e-12},
    {InCirc, easeInCirc, 0, 1 - rootHalf, 1, 1e-15},
    {InExpo, easeInExpo, 0, 1.0 / 17.0, 1, 0},
    {InQuint, easeInQuint, 0, 1.0 / 32, 1, 0},
    {InQuart, easeInQuart, 0, 1.0 / 16, 1, 0},
    {InCubic, easeInCubic, 0, 1.0 / 8, 1, 0},
    {InQuad, easeInQuad, 0, 1.0 / 4, 1, 0},
    {InSine, easeInSine, 0, rootHalf, 1, 1e-7},
    {OutSine, easeOutSine, 0, 1 - rootHalf, 1, 1e-7},
    {OutQuad, easeOutQuad, 0, 0.75, 1, 0},
    {OutCubic, easeOutCubic, 0, 1 - 1.0 / 8, 1, 0},
    {OutQuart, easeOutQuart, 0, 1 - 1.0 / 16, 1, 0},
    {OutQuint, easeOutQuint, 0, 1 - 1.0 / 32, 1, 0},
    {OutExpo, easeOutExpo, 0, 1 - 1.0 / 16, 1 - 1.0 / 256, 0},
    {OutCirc, easeOutCirc, 0, rootHalf, 1, 1e-15},
    {OutBack, easeOutBack, 0, 1 + 0.25 * (1.70158 - 0.5 * 2.70158), 1, 1e-12},
    {OutElastic, easeOutElastic, 0, 1 - 0.0625 * rootHalf, 1, 1e-8},
    {OutBounce, easeOutBounce, 0, 1 - 0.125 * rootHalf, 1, 1e-8},
    {InOutSine, easeInOutSine, 0, 0.5, 1, 1e-7},
    {InOutQuad, easeInOutQuad, 0, 0.5, 1, 0},
    {InOutCubic, easeInOutCubic, 0, 0.5, 1, 0},
    {InOutQuart, easeInOutQuart, 0, 0.5, 1, 0},
    {InOutQuint, easeInOutQuint, 0, 0.5, 1, 0},
    {InOutExpo, easeInOutExpo, 0, 0.5, 1 - 1.0 / 512, 0},
    {InOutCirc, easeInOutCirc, 0, 0.5, 1, 0},
    {InOutBack, easeInOutBack, 0, 0.5, 1, 1e-15},
    {InOutElastic, easeInOutElastic, 0, 0.5, 1, 1e-8},
    {InOutBounce, easeInOutBounce, 0, 0.5, 1, 1e-8},
};

TEST(Easing, EveryCurveHasItsIdAndItsValuesAtStartMiddleAndEnd) {
    ASSERT_EQ(std::size(curveCases), static_cast<std::size_t>(easingCount));
    for (std::int32_t i = 0; i < easingCount; ++i) {
        const CurveCase& c = curveCases[i];
        SCOPED_TRACE(testing::Message() << "easing id " << c.id);
        ASSERT_EQ(c.id, i);
        EXPECT_EQ(easingById(c.id), c.function);
        EXPECT_NEAR(c.function(0.0), c.at0, c.tolerance);
        EXPECT_NEAR(c.function(0.5), c.atHalf, c.tolerance);
        EXPECT_NEAR(c.function(1.0), c.at1, c.tolerance);
    }
}

TEST(Easing, SplitCurvesMeetAtOneHalf) {
    const EasingFunction split[] = {easeInOutQuad, easeInOutCubic, easeInOutQuart, easeInOutQuint,
                                    easeInOutExpo, easeInOutCirc,  easeInOutBack,  easeInOutBounce};
    const double justBelow = std::nextafter(0.5, 0.0);
    for (const EasingFunction f : split) {
        EXPECT_NEAR(f(justBelow), 0.5, 1e-7);
        EXPECT_NEAR(f(0.5), 0.5, 1e-8);
    }
}

TEST(Easing, InOutElasticSwitchesPiecesExactlyAt045And055) {
    const double edge = 8 * std::pow(0.45, 4) * std::sin(M_PI / 20); // outer pieces at their ends
    const double middleOffset = 0.75 * std::sin(M_PI / 5);           // middle piece at its ends
    struct Case {
        double t, expected;
    };
    const Case cases[] = {
        {std::nextafter(0.45, 0.0), edge}, // first piece
        {0.45, 0.5 - middleOffset},        // middle piece from 0.45 on
        {std::nextafter(0.55, 0.0), 0.5 + middleOffset},
        {0.55, 1 - edge}, // last piece from 0.55 on
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(easeInOutElastic(c.t), c.expected, 1e-8) << "t = " << c.t;
    }
}

// The curves use 3.1415926545, 3.1415926 and 1.5707963 rather than pi; these values differ
// from what a library pi would give by far more than the tolerance.
TEST(Easing, CurvesUseTheirOwnTruncatedPi) {
    const double sineEpsilon = 0.25 * (M_PI - 3.1415926); // pi/4 minus the argument used
    const double halfEpsilon = 0.5 * (M_PI / 2 - 1.5707963);
    struct Case {
        EasingFunction function;
        double t, expected;
    };
    // First-order expansions around the exact multiples of pi; the dropped terms are < 1e-16.
    const Case cases[] = {
        {easeOutBounce, 1.0, 1 - std::pow(2.0, -6) * 3.5 * bounceDelta},
        {easeInOutElastic, 0.5, 0.5 + 0.75 * 2 * bounceDelta},
        {easeInOutSine, 0.25, 0.5 - 0.5 * rootHalf * (1 - sineEpsilon)},
        {easeInSine, 0.5, rootHalf * (1 - halfEpsilon)},
        {easeOutSine, 0.5, 1 - rootHalf * (1 - halfEpsilon)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.function(c.t), c.expected, 1e-14) << "t = " << c.t;
    }
}

TEST(Easing, ShapesBetweenTheEnds) {
    // Overshoot and undershoot of the back curves, and power curves at a non-trivial point.
    EXPECT_NEAR(easeInBack(0.5), -0.0876975, 1e-12);
    EXPECT_GT(easeOutBack(0.8), 1.0);
    EXPECT_DOUBLE_EQ(easeInCubic(0.3), 0.027);
    EXPECT_DOUBLE_EQ(easeOutQuart(0.3), 1 - 0.7 * 0.7 * 0.7 * 0.7);
    EXPECT_DOUBLE_EQ(easeInOutQuad(0.25), 0.125);
    EXPECT_DOUBLE_EQ(easeInOutQuad(0.75), 0.875);
    // The bounce arcs stay on one side: never below zero.
    for (double t = 0; t <= 1.0; t += 1.0 / 64) {
        EXPECT_GE(easeInBounce(t), 0.0);
        EXPECT_LE(easeOutBounce(t), 1.0);
    }
}

TEST(Easing, IdsOutsideTheTableHaveNoCurve) {
    for (const std::int32_t id : {-1, 30, INT_MIN, INT_MAX}) {
        EXPECT_EQ(easingById(id), nullptr) << id;
    }
    EXPECT_EQ(easingById(0), &easeInBounce);
    EXPECT_EQ(easingById(29), &easeInOutBounce);
}

} // namespace
