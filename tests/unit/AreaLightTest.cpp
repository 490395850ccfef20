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

const glm::mat4 kProjection = glm::ortho(-2048.0f, 2048.0f, -2048.0f, 2048.0f, 0.0f, 8192.0f);

TEST(AreaLight, StartsWithADefaultTransformAndTheShadowProjection) {
    const AreaLight light({255.0f, 100.0f, 0.0f}, 0.002f, false);
    ASSERT_NE(light.transform, nullptr);
    EXPECT_EQ(light.transform->getModelMatrix(), glm::mat4(1.0f));
    EXPECT_EQ(light.color, glm::vec3(255.0f, 100.0f, 0.0f));
    EXPECT_EQ(light.intensity, 0.002f);
    EXPECT_FALSE(light.twoSided);
    EXPECT_EQ(light.orthoHalfSize, 2048.0f);
    EXPECT_EQ(light.lightProjection, kProjection);
    EXPECT_EQ(light.lightView, glm::mat4(1.0f));
    EXPECT_NE(AreaLight(glm::vec3(1.0f), 1.0f, true).transform, light.transform);
}

// Where the shadow matrix puts a world point: normalised device coordinates.
glm::vec3 project(const glm::mat4& matrix, const glm::vec3& point) {
    const glm::vec4 clip = matrix * glm::vec4(point, 1.0f);
    return glm::vec3(clip) / clip.w;
}

bool insideTheBox(const glm::vec3& ndc) {
    return std::abs(ndc.x) <= 1.0f && std::abs(ndc.y) <= 1.0f && ndc.z > -1.0f && ndc.z < 1.0f;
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
        EXPECT_EQ(plain.lightProjection * plain.lightView, matrix);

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
