// Model matrices: T · R · S with the Euler angles applied Z first, X last.
#include "graphics/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

namespace {

using ev::graphics::Transform;

// The w of 1 lets the matrix's translation act on the point; with 0 only its scale and rotation
// would.
glm::vec3 apply(const Transform& t, glm::vec3 p) {
    return glm::vec3(t.getModelMatrix() * glm::vec4(p, 1.0f));
}

TEST(Transform, DefaultIsIdentity) {
    EXPECT_EQ(Transform().getModelMatrix(), glm::mat4(1.0f));
}

TEST(Transform, MapsPointsThroughScaleRotationTranslation) {
    struct Case {
        glm::vec3 position, scale, rotation, point, expected;
    };
    // In the first row Z turns (1,0,0) to (0,1,0) and X then turns that to (0,0,1); with X first
    // the point would end at (0,1,0).
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {90, 0, 90}, {1, 0, 0}, {0, 0, 1}}, // Z first, then X
        {{1, 0, 0}, {2, 1, 1}, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}},   // scale before translation
        {{0, 5, 0}, {1, 1, 1}, {0, 90, 0}, {0, 0, 1}, {1, 5, 0}},
        {{0, 0, 0}, {1, 3, 1}, {0, 0, -90}, {0, 1, 0}, {3, 0, 0}}, // the light tubes' turn
    };
    for (const Case& c : cases) {
        Transform t;
        t.translate(c.position);
        t.setScale(c.scale);
        t.setRotation(c.rotation);
        // The tolerance absorbs rounding, since the float cosine of 90 degrees is not exactly
        // zero.
        EXPECT_TRUE(glm::all(glm::epsilonEqual(apply(t, c.point), c.expected, 1e-5f)));
    }
}

TEST(Transform, ScaleOperationsActPerComponent) {
    Transform t;
    t.setScale({25, 546.73f, 70.043f});
    t.addScale({0, 1, -2});
    t.multiplyScale({0.5f, 2, 1});
    // The sum comes before the product: y is (546.73 + 1) * 2, not 546.73 * 2 + 1.
    EXPECT_EQ(t.getScale(), glm::vec3(12.5f, 2 * 547.73f, 68.043f));
    t.translate({1, 2, 3});
    t.translate({1, 0, 0});
    EXPECT_EQ(t.getPosition(), glm::vec3(2, 2, 3));
    t.rotateZ(-90);
    t.rotateZ(-90);
    // Turns add up in degrees.
    EXPECT_EQ(t.getRotation(), glm::vec3(0, 0, -180));
}

} // namespace
