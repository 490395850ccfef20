// One area light without a GL context: its construction and the shadow matrix,
// which looks almost straight down from the light's position whatever its turn
// and size.
#include "graphics/AreaLight.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ev::graphics::AreaLight;

// Where the shadow matrix puts a world point: normalised device coordinates.
glm::vec3 project(const glm::mat4& matrix, const glm::vec3& point) {
    const glm::vec4 clip = matrix * glm::vec4(point, 1.0f);
    return glm::vec3(clip) / clip.w;
}

bool insideTheBox(const glm::vec3& ndc) {
    return std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && ndc.z > -1.0f && ndc.z < 1.0f;
}

// The projection alone, on points of the light's own view space: a box 4096 units across
// (orthoHalfSize to either side) that starts at the light and reaches 8192 units in front
// of it, with no perspective: the same side lands on the same edge at any depth.
TEST(AreaLight, StartsWithADefaultTransformAndAShadowBoxInFrontOfIt) {
    const AreaLight light({255.0f, 100.0f, 0.0f}, 0.002f, false);
    ASSERT_NE(light.transform, nullptr);
    EXPECT_EQ(light.transform->getModelMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(light.color, glm::vec3(255.0f, 100.0f, 0.0f));
    EXPECT_EQ(light.intensity, 0.002f);
    EXPECT_FALSE(light.twoSided);
    EXPECT_NE(AreaLight(glm::vec3(1.0f), 1.0f, true).transform, light.transform);

    struct Case {
        glm::vec3 view, ndc;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},            // the light: the near plane's centre
        {{2048.0f, 2048.0f, -8192.0f}, {1.0f, 1.0f, 1.0f}},   // the far corner
        {{-2048.0f, 1024.0f, -4096.0f}, {-1.0f, 0.5f, 0.0f}}, // half way in
        {{2048.0f, -2048.0f, -10.0f}, {1.0f, -1.0f, -1.0f + 20.0f / 8192.0f}},
        {{512.0f, 0.0f, 100.0f}, {0.25f, 0.0f, -1.0f - 200.0f / 8192.0f}}, // behind: outside
    };
    for (const Case& c : cases) {
        const glm::vec3 ndc = project(light.lightProjection, c.view);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(ndc[axis], c.ndc[axis], 1e-5f) << c.view.x << " " << c.view.y << " " << c.view.z;
        }
    }
    EXPECT_NEAR(project(light.lightProjection, {light.orthoHalfSize, 0.0f, -1.0f}).x, 1.0f, 1e-5f)
        << "orthoHalfSize is how far the box reaches to the side";
}

// The shadow camera sits at the light and looks down (towards a point one unit aside at
// height -100, so that the view is never parallel to the up vector), whatever the light's
// turn and size; its box is 4096 units across and 8192 deep.
TEST(AreaLight, LightSpaceMatrixLooksDownFromThePositionAndIgnoresTurnAndSize) {
    const glm::vec3 positions[] = {{0.0f, 0.0f, 0.0f},
                                   {-444.621f, 1151.0f, -4492.8255f}, // the scene's shadow caster
                                   {401.504f, 5839.324f, -770.217f}};
    for (const glm::vec3& p : positions) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
        AreaLight plain(glm::vec3(255.0f), 1.0f, true);
        plain.transform->translate(p);
        AreaLight turned(glm::vec3(255.0f), 1.0f, true);
        turned.transform->translate(p);
        turned.transform->rotateZ(-90.0f);
        turned.transform->setScale({25.0f, 546.73f, 70.043f});
        const glm::mat4 matrix = plain.lightSpaceMatrix();
        EXPECT_EQ(turned.lightSpaceMatrix(), matrix) << "turn and size change nothing";
        // lightView, kept for the frame, is the light's own rigid view: the light at its
        // origin, what lies below in front of it (−z), distances unchanged.
        const auto inView = [&](const glm::vec3& world) {
            return glm::vec3(plain.lightView * glm::vec4(world, 1.0f));
        };
        EXPECT_LT(glm::length(inView(p)), 1e-2f);
        const glm::vec3 belowInView = inView(p - glm::vec3(0.0f, 1000.0f, 0.0f));
        EXPECT_NEAR(belowInView.z, -1000.0f, 0.5f);
        EXPECT_LT(glm::length(glm::vec2(belowInView)), 20.0f);
        const glm::vec3 aside(300.0f, -1000.0f, 200.0f);
        EXPECT_NEAR(glm::length(inView(p + aside)), glm::length(aside), 1e-2f);

        // The light itself: the centre of the box, on its near plane.
        const glm::vec3 light = project(matrix, p);
        EXPECT_NEAR(light.x, 0.0f, 1e-5f);
        EXPECT_NEAR(light.y, 0.0f, 1e-5f);
        EXPECT_NEAR(light.z, -1.0f, 1e-5f);
        // Straight below, 1000 units down: near the centre, a quarter of the way into the depth.
        const glm::vec3 below = project(matrix, p - glm::vec3(0.0f, 1000.0f, 0.0f));
        EXPECT_TRUE(insideTheBox(below)) << below.x << " " << below.y << " " << below.z;
        EXPECT_LT(glm::length(glm::vec2(below)), 0.01f);
        EXPECT_NEAR(below.z, -1.0f + 2.0f * 1000.0f / 8192.0f, 1e-3f);
        // The box reaches 2048 units to either side and no further.
        EXPECT_TRUE(insideTheBox(project(matrix, p + glm::vec3(1900.0f, -1000.0f, -1900.0f))));
        EXPECT_FALSE(insideTheBox(project(matrix, p + glm::vec3(2200.0f, -1000.0f, 0.0f))));
        EXPECT_FALSE(insideTheBox(project(matrix, p + glm::vec3(0.0f, -1000.0f, -2200.0f))));
        // Nothing above the light, nor deeper than the box, casts into the map.
        EXPECT_FALSE(insideTheBox(project(matrix, p + glm::vec3(0.0f, 10.0f, 0.0f))));
        EXPECT_FALSE(insideTheBox(project(matrix, p - glm::vec3(0.0f, 8300.0f, 0.0f))));
    }
}

// A light below the target height looks up at it instead; the target still lies on the
// box's axis, in front of the light.
TEST(AreaLight, LightSpaceMatrixBelowTheTargetLooksUpAtIt) {
    AreaLight light(glm::vec3(255.0f), 1.0f, true);
    const glm::vec3 p(10.0f, -200.0f, 3.0f);
    light.transform->translate(p);
    const glm::mat4 matrix = light.lightSpaceMatrix();
    const glm::vec3 target = project(matrix, {p.x - 1.0f, -100.0f, p.z});
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_NEAR(target.z, -1.0f + 2.0f * std::sqrt(1.0f + 100.0f * 100.0f) / 8192.0f, 1e-4f);
    EXPECT_TRUE(insideTheBox(project(matrix, p + glm::vec3(0.0f, 1000.0f, 0.0f))));
}

} // namespace
