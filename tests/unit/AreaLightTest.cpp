// One area light without a GL context: its construction and the shadow matrix,
// which looks almost straight down from the light's position whatever its turn
// and size.
#include "graphics/AreaLight.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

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

TEST(AreaLight, LightSpaceMatrixLooksDownFromThePositionAndIgnoresTurnAndSize) {
    const glm::vec3 positions[] = {{0.0f, 0.0f, 0.0f},
                                   {-444.621f, 1151.0f, -4492.8255f}, // the scene's shadow caster
                                   {401.504f, 5839.324f, -770.217f},
                                   {10.0f, -200.0f, 3.0f}}; // below the target height as well
    for (const glm::vec3& p : positions) {
        AreaLight light(glm::vec3(255.0f), 1.0f, true);
        light.transform->translate(p);
        light.transform->rotateZ(-90.0f);
        light.transform->setScale({25.0f, 546.73f, 70.043f});
        const glm::mat4 view =
            glm::lookAt(p, glm::vec3(p.x - 1.0f, -100.0f, p.z), glm::vec3(0.0f, 1.0f, 0.0f));

        EXPECT_EQ(light.lightSpaceMatrix(), kProjection * view) << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(light.lightView, view);
    }
}

} // namespace
