// Keyframe tracks: ordering of keys, the segment a time falls into, single-precision
// progress, the cross-fade of two curves and the float/double steps of the blend.
#include "animation/FloatAnimation.h"
#include "animation/VectorAnimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace ev::animation;

// InOutQuad written out independently of the library.
double inOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// One component between two InOutQuad keys, computed the documented way: progress from
// float-rounded times in float, the curve rounded to float, the blend in double.
float expectedInOutQuad(double time, double t0, double t1, float v0, float v1) {
    const float u = (static_cast<float>(time) - static_cast<float>(t0)) /
                    (static_cast<float>(t1) - static_cast<float>(t0));
    const float w = static_cast<float>(inOutQuad(u));
    return static_cast<float>(static_cast<double>(v0) + (static_cast<double>(v1) - v0) * w);
}

int countLines(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

TEST(Animation, WithoutKeyframesFollowsTheDefaultValue) {
    FloatAnimation f;
    VectorAnimation v;
    for (const double time : {-1.0, 0.0, 100.0}) {
        EXPECT_EQ(f.evaluate(time), 0.0f);
        EXPECT_EQ(v.evaluate(time), glm::vec3(0.0f));
    }
    f.defaultValue = 45.0f;
    v.defaultValue = {-663, 62, 321};
    EXPECT_EQ(f.evaluate(3.0), 45.0f);
    EXPECT_EQ(v.evaluate(3.0), glm::vec3(-663, 62, 321));
}

TEST(Animation, SingleKeyframeHoldsFromItsTimeOn) {
    FloatAnimation f;
    f.defaultValue = -1.0f;
    f.addKeyframe({2.0, 7.0f, InOutQuad});
    struct Case {
        double time;
        float expected;
    };
    const Case cases[] = {
        {1.999, -1.0f}, {2.0, 7.0f}, {2.5, 7.0f}, {1e9, 7.0f}, {std::nan(""), -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.evaluate(c.time), c.expected) << "time " << c.time;
    }
}

TEST(Animation, InOutQuadSegmentFromZeroToTen) {
    FloatAnimation f;
    f.addKeyframe({0.0, 0.0f, InOutQuad});
    f.addKeyframe({2.0, 10.0f, InOutQuad});
    struct Case {
        double time;
        float expected;
    };
    const Case cases[] = {
        {-0.5, 0.0f}, {0.0, 0.0f}, {0.5, 1.25f}, {1.0, 5.0f}, {1.5, 8.75f}, {2.0, 10.0f}, {5.0, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.evaluate(c.time), c.expected) << "time " << c.time;
    }
}

// Equal times keep their order of addition: the one added last is in force from that time on,
// so the value cuts from A's to B's.
TEST(Animation, KeysWithEqualTimesMakeACut) {
    VectorAnimation v;
    const glm::vec3 p(0, 0, 0), a(10, 0, 0), b(20, 5, 0), c(30, 5, -5);
    v.addKeyframe({0.0, p, InOutQuad});
    v.addKeyframe({1.0, a, InOutQuad});
    v.addKeyframe({1.0, b, InOutQuad});
    v.addKeyframe({2.0, c, InOutQuad});
    ASSERT_EQ(v.getKeyframes().size(), 4u);
    EXPECT_EQ(v.getKeyframes()[1].value, a);
    EXPECT_EQ(v.getKeyframes()[2].value, b);

    const double justBefore = std::nextafter(1.0, 0.0);
    EXPECT_EQ(v.evaluate(justBefore).x, expectedInOutQuad(justBefore, 0.0, 1.0, p.x, a.x));
    EXPECT_EQ(v.evaluate(1.0), b);
    const glm::vec3 mid = v.evaluate(1.6);
    EXPECT_EQ(mid, glm::vec3(expectedInOutQuad(1.6, 1.0, 2.0, b.x, c.x), 5.0f,
                             expectedInOutQuad(1.6, 1.0, 2.0, b.z, c.z)));
}

TEST(Animation, OrderOfAdditionDoesNotMatterForDistinctTimes) {
    const Keyframe<float> keys[] = {
        {0.0, 1.0f, InBack}, {1.5, -4.0f, OutElastic}, {3.0, 2.0f, InOutBounce}, {7.0, 9.0f, OutSine}};
    FloatAnimation inOrder;
    for (const auto& k : keys) {
        inOrder.addKeyframe(k);
    }
    const int permutations[][4] = {{3, 2, 1, 0}, {2, 0, 3, 1}, {1, 3, 0, 2}};
    for (const auto& order : permutations) {
        FloatAnimation shuffled;
        for (const int i : order) {
            shuffled.addKeyframe(keys[i]);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(shuffled.getKeyframes()[i].time, keys[i].time);
        }
        for (double time = -1.0; time <= 8.0; time += 0.125) {
            EXPECT_EQ(shuffled.evaluate(time), inOrder.evaluate(time)) << "time " << time;
        }
    }
}

// InQuad on the first key, OutQuad on the second: the first half follows InQuad alone, the
// second half cross-fades by u itself, so the weight steps from 0.25 to (0.25 + 0.75) / 2.
TEST(Animation, MixedCurvesCrossFadeInTheSecondHalf) {
    FloatAnimation f;
    f.addKeyframe({0.0, 0.0f, InQuad});
    f.addKeyframe({2.0, 1.0f, OutQuad});
    const double below = 0.999; // u = 0.4995
    const float uBelow = static_cast<float>(below) / 2.0f;
    EXPECT_EQ(f.evaluate(below), static_cast<float>(static_cast<double>(uBelow) * uBelow));
    EXPECT_EQ(f.evaluate(1.0), 0.5f);
    EXPECT_EQ(f.evaluate(1.5), 0.84375f); // 0.5625 + (0.9375 - 0.5625) * 0.75
}

// Progress uses float-rounded times even though the segment is found in double: at 13.3845 s
// between keys 1 ms apart the float progress is far from the double one.
TEST(Animation, ProgressIsTakenInSinglePrecision) {
    VectorAnimation v;
    const glm::vec3 from(-150, 50, -532.014f), to(-171.256f, 1151, -432.014f);
    v.addKeyframe({13.384, from, InOutQuad});
    v.addKeyframe({13.385, to, InOutQuad});
    const double time = 13.3845;
    const glm::vec3 expected(expectedInOutQuad(time, 13.384, 13.385, from.x, to.x),
                             expectedInOutQuad(time, 13.384, 13.385, from.y, to.y),
                             expectedInOutQuad(time, 13.384, 13.385, from.z, to.z));
    EXPECT_EQ(v.evaluate(time), expected);

    const double uDouble = (time - 13.384) / (13.385 - 13.384);
    const float inDouble = static_cast<float>(50.0 + (1151.0 - 50.0) * inOutQuad(uDouble));
    EXPECT_GT(std::fabs(expected.y - inDouble), 0.1f) << "the case no longer tells the two apart";
}

// The blend runs in double from the float operands: here a float blend would land one
// float step away.
TEST(Animation, BlendIsComputedInDouble) {
    FloatAnimation f;
    const float from = -4527.847f, to = -532.014f;
    f.addKeyframe({0.0, from, InOutQuad});
    f.addKeyframe({1.0, to, InOutQuad});
    const float w = 0.1953125f; // InOutQuad(0.3125), exact
    const float expected =
        static_cast<float>(static_cast<double>(from) + (static_cast<double>(to) - from) * w);
    EXPECT_EQ(f.evaluate(0.3125), expected);
    EXPECT_NE(expected, from + (to - from) * w) << "the case no longer tells the two apart";
}

TEST(Animation, KeysCloserThanFloatResolutionHoldTheStartValue) {
    FloatAnimation f;
    f.addKeyframe({1e9, 1.0f, InOutQuad});
    f.addKeyframe({1e9 + 1e-3, 2.0f, InOutQuad});
    EXPECT_EQ(f.evaluate(1e9 + 5e-4), 1.0f);
    EXPECT_EQ(f.evaluate(1e9 + 1e-3), 2.0f);
}

TEST(Animation, KeysWithoutACurveOrATimeAreRefused) {
    FloatAnimation f;
    f.addKeyframe({0.0, 1.0f, InOutQuad});
    testing::internal::CaptureStdout();
    f.addKeyframe({1.0, 2.0f, -1});
    f.addKeyframe({2.0, 3.0f, 30});
    f.addKeyframe({std::numeric_limits<double>::quiet_NaN(), 4.0f, InOutQuad});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(countLines(out, "[Ember Vale][ERROR]: "), 3) << out;
    EXPECT_EQ(countLines(out, "\n"), 3) << out;
    ASSERT_EQ(f.getKeyframes().size(), 1u);
    EXPECT_EQ(f.evaluate(5.0), 1.0f);
}

} // namespace
