// The lights' phase table: switch-on order, breathing, shrinking, the vale's
// white tubes and sky panel, and the frame-count dependent fades.
#include "demo/LightTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using ev::graphics::AreaLight;

// Steps five lights through applyLightPhases at chosen times and compares their scales and colours
// exactly. Lights 0 to 3 are the tubes, light 4 is the sky panel. A fresh set isolates a single
// moment, while a reused set carries its state from one step to the next, which the shrinking and
// fading phases build on. Expected values repeat the same float operations in the same order,
// because the comparisons have no tolerance.
const glm::vec3 kZero(0.0f);
const glm::vec3 kTube(25.0f, 546.73f, 70.043f);

// Five lights as the scene starts them: zero size, tubes cyan/magenta.
class Lights {
public:
    Lights() {
        const glm::vec3 colors[] = {
            {100, 255, 255}, {255, 100, 255}, {100, 255, 255}, {255, 100, 255}, {255, 100, 255}};
        for (const glm::vec3& c : colors) {
            lights.push_back(std::make_unique<AreaLight>(c, 0.002f, true));
            // A zero scale is how these tests recognise a light that no phase has touched yet.
            lights.back()->transform->setScale(kZero);
        }
    }
    // With s and c left at zero the breathing adds no offset, so a test about another phase sees
    // plain scales.
    void step(double time, float s = 0.0f, float c = 0.0f) {
        applyLightPhases(
            time, s, c,
            {lights[0].get(), lights[1].get(), lights[2].get(), lights[3].get(), lights[4].get()});
    }
    glm::vec3 scale(int i) const { return lights[static_cast<size_t>(i)]->transform->getScale(); }
    glm::vec3 color(int i) const { return lights[static_cast<size_t>(i)]->color; }

    std::vector<std::unique_ptr<AreaLight>> lights;
};

TEST(LightTimeline, TubesSwitchOnFromTheFarEndAtTheirSinglePrecisionTimes) {
    struct Case {
        double time;
        bool on[4];
    };
    // A switch-on time is a float, widened to double for the comparison. 0.324f is about
    // 0.32400000095367, so 0.324000000953 is still too early, and nextafter gives the first double
    // that counts. 13.384f is about 13.38399982, so 13.3839998 leaves light 0 off and 13.384 turns
    // it on.
    const Case cases[] = {
        {0.3, {false, false, false, false}},
        {double(0.324f), {false, false, false, false}}, // the float 0.324 itself: strictly after
        {std::nextafter(double(0.324f), 1.0), {false, false, false, true}},
        {0.324000000953, {false, false, false, false}}, // above the decimal 0.324, below its float
        {0.33, {false, false, false, true}},
        {double(4.69f), {false, false, false, true}},
        {std::nextafter(double(4.69f), 5.0), {false, false, true, true}},
        {4.7, {false, false, true, true}},
        {double(9.049f), {false, false, true, true}},
        {std::nextafter(double(9.049f), 10.0), {false, true, true, true}},
        {9.05, {false, true, true, true}},
        {13.3839998, {false, true, true, true}},
        {13.384, {true, true, true, true}}, // the float 13.384 lies below the decimal one
        {13.3845, {true, true, true, true}},
        {20.0, {true, true, true, true}},
        {59.999, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // A new set for each case means that one step must switch on every tube already due, as at
        // 20.0, without help from earlier frames.
        Lights fresh;
        fresh.step(c.time);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(fresh.scale(i), c.on[i] ? kTube : kZero) << "light " << i << " at " << c.time;
        }
        EXPECT_EQ(fresh.scale(4), kZero);
    }
}

TEST(LightTimeline, TubesBreatheTogetherOnTopOfTheirFullScale) {
    Lights set;
    const float s = 0.5f, c = -0.8f;
    set.step(40.0, s, c);
    set.step(40.1, s, c); // every frame starts again from the full scale
    // The product is taken in double and narrowed before the addition. Here y is 546.73 + 50.05 =
    // 596.78 and z is 70.043 - 80.08 = -10.037.
    const glm::vec3 expected(25.0f, 546.73f + static_cast<float>(100.1 * s),
                             70.043f + static_cast<float>(100.1 * c));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set.scale(i), expected) << i;
    }
    EXPECT_LT(set.scale(0).z, 0.0f) << "the short side passes through zero and goes negative";

    Lights early;
    early.step(31.0, s, c); // 31.0 lies below the float 31.001: no breathing yet
    EXPECT_EQ(early.scale(0), kTube);
    early.step(double(31.001f), s, c); // strictly after the float itself
    EXPECT_EQ(early.scale(0), kTube);
    early.step(std::nextafter(double(31.001f), 32.0), s, c);
    EXPECT_EQ(early.scale(0), expected);
}

TEST(LightTimeline, ShrinkingAndFadingDependOnTheNumberOfFrames) {
    Lights set;
    set.step(59.9, 0.0f, 1.0f);
    // Read back instead of using kTube: with c at 1 the z scale is about 170.143, and shrinking
    // starts from there.
    const glm::vec3 last = set.scale(2); // includes the last wobble offset
    set.step(61.0);
    set.step(61.01);
    // Two frames mean two separate multiplications; one by 0.990025 could round differently.
    EXPECT_EQ(set.scale(2), last * glm::vec3(0.995f) * glm::vec3(0.995f));

    Lights atSixty;
    atSixty.step(20.0);
    atSixty.step(60.0); // exactly 60: no phase acts
    EXPECT_EQ(atSixty.scale(0), kTube);

    Lights fading;
    fading.step(75.0);
    const glm::vec3 sky = fading.scale(4);
    for (int frame = 0; frame < 3; ++frame) {
        // The time stands still, yet each call multiplies by 0.99 again: 1426 falls to about
        // 1383.65 after three.
        fading.step(120.0);
    }
    EXPECT_EQ(fading.scale(4), sky * glm::vec3(0.99f) * glm::vec3(0.99f) * glm::vec3(0.99f));
    EXPECT_EQ(fading.scale(1),
              glm::vec3(25, 200, 50) * glm::vec3(0.99f) * glm::vec3(0.99f) * glm::vec3(0.99f));
}

TEST(LightTimeline, ValeSetsShortWhiteTubesAndTheSkyPanelEveryFrame) {
    Lights set;
    // Gives the tubes their full 546.73 first, so the 200 below proves that the vale overwrites
    // it.
    set.step(20.0);
    set.step(75.0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set.scale(i), glm::vec3(25, 200, 50));
        EXPECT_EQ(set.color(i), glm::vec3(255, 255, 255));
    }
    EXPECT_EQ(set.scale(4), glm::vec3(0, 1054, 1426));
    EXPECT_EQ(set.color(4), glm::vec3(255, 100, 255)) << "the sky panel keeps its colour";

    // A planted scale shows that the vale sets the value anew instead of keeping what it finds.
    set.lights[0]->transform->setScale(glm::vec3(1.0f));
    set.step(70.0);
    EXPECT_EQ(set.scale(0), glm::vec3(25, 200, 50)) << "70 itself belongs to the vale";

    set.lights[0]->transform->setScale(glm::vec3(3.0f));
    set.step(90.0);
    EXPECT_EQ(set.scale(0), glm::vec3(3.0f)) << "between 80 and 95 s nothing acts";
}

} // namespace
