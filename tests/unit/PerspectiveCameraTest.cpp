// The camera's matrices: projection from setPerspective and from the field-of-view
// track inside its keyed window, and the view matrix from the position and rotation tracks.
#include "graphics/PerspectiveCamera.h"
#include "graphics/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ev::animation::InOutQuad;
using ev::graphics::PerspectiveCamera;

// Through a volatile so that the compiler cannot fold tan() at build time: its correctly rounded
// constant can differ in the last bit from the C library's tanf, which the camera uses at run time.
glm::mat4 glmProjection(float fov, float width, float height) {
    volatile float runtimeFov = fov;
    return glm::perspective(glm::radians(runtimeFov), width / height, 10.0f, 10000.0f);
}

bool near(const glm::mat4& a, const glm::mat4& b, float tolerance) {
    for (int c = 0; c < 4; ++c) {
        if (!glm::all(glm::epsilonEqual(a[c], b[c], tolerance))) {
            return false;
        }
    }
    return true;
}

TEST(PerspectiveCamera, StartsWithIdentityMatricesAndEmptyTracks) {
    PerspectiveCamera camera;
    EXPECT_EQ(camera.getView(), glm::mat4(1.0f));
    EXPECT_EQ(camera.getProjection(), glm::mat4(1.0f));
    EXPECT_TRUE(camera.getFovAnimation()->getKeyframes().empty());
    EXPECT_TRUE(camera.getPositionAnimation()->getKeyframes().empty());
    EXPECT_TRUE(camera.getRotationAnimation()->getKeyframes().empty());
}

// The getters hand out the tracks the camera itself reads, not copies.
TEST(PerspectiveCamera, TracksFromTheGettersAreTheOnesItsUpdateReads) {
    PerspectiveCamera camera;
    camera.getPositionAnimation()->addKeyframe({0.0, glm::vec3(0, 0, 10), InOutQuad});
    camera.getRotationAnimation()->defaultValue = {0, 90, 0};
    camera.update(0.0);
    ev::graphics::Transform placement;
    placement.translate({0, 0, 10});
    placement.setRotation({0, 90, 0});
    EXPECT_TRUE(near(glm::inverse(camera.getView()), placement.getModelMatrix(), 1e-4f));
    EXPECT_EQ(camera.getPositionAnimation()->getKeyframes().size(), 1u);
}

TEST(PerspectiveCamera, SetPerspectiveIsGlmRightHandedProjection) {
    struct Case {
        float fov, width, height;
    };
    const Case cases[] = {{45, 1920, 1080}, {90, 256, 256}, {30.5f, 640, 360}, {120, 100, 300}};
    for (const Case& c : cases) {
        PerspectiveCamera camera;
        camera.setPerspective(c.fov, c.width, c.height, 10.0f, 10000.0f);
        EXPECT_EQ(camera.getProjection(), glmProjection(c.fov, c.width, c.height)) << c.fov;
        EXPECT_EQ(camera.getFovAnimation()->defaultValue, c.fov);
    }
    PerspectiveCamera square;
    square.setPerspective(90, 512, 512, 1, 100);
    EXPECT_EQ(square.getProjection()[0][0], 1.0f);
    EXPECT_EQ(square.getProjection()[1][1], 1.0f);
    EXPECT_EQ(square.getProjection()[2][3], -1.0f);
    EXPECT_FLOAT_EQ(square.getProjection()[2][2], -101.0f / 99.0f);
    EXPECT_FLOAT_EQ(square.getProjection()[3][2], -200.0f / 99.0f);
}

TEST(PerspectiveCamera, ViewIsTheInverseOfThePlacement) {
    PerspectiveCamera camera;
    camera.getPositionAnimation()->defaultValue = {0, 0, 10};
    camera.update(0.0);
    EXPECT_EQ(camera.getView(), glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, -10)));

    // Built like a model matrix without scale: X applied last, Z first.
    struct Case {
        glm::vec3 position, rotation;
    };
    const Case cases[] = {
        {{1, 2, 3}, {90, 0, 90}}, {{-150, 50, -4527.847f}, {0, -40, 20}}, {{5, 0, 0}, {10, 20, 30}}};
    for (const Case& c : cases) {
        camera.getPositionAnimation()->defaultValue = c.position;
        camera.getRotationAnimation()->defaultValue = c.rotation;
        camera.update(0.0);
        ev::graphics::Transform placement;
        placement.translate(c.position);
        placement.setRotation(c.rotation);
        EXPECT_TRUE(near(glm::inverse(camera.getView()), placement.getModelMatrix(), 1e-3f));
    }

    // Yawed 60 degrees the camera looks along (-sin 60, 0, -cos 60).
    camera.getPositionAnimation()->defaultValue = {0, 0, 0};
    camera.getRotationAnimation()->defaultValue = {0, 60, 0};
    camera.update(0.0);
    const glm::vec3 forward = glm::vec3(glm::inverse(camera.getView()) * glm::vec4(0, 0, -1, 0));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(forward, glm::vec3(-std::sqrt(3.0f) / 2, 0, -0.5f), 1e-6f)));
}

// The field-of-view track drives the projection only between its first and last key
// (a lone key has no such window); outside it the last projection stays. Before
// setPerspective there is no aspect or plane to project with, so the identity stays.
// The track's default value is never touched by update.
TEST(PerspectiveCamera, FieldOfViewTrackActsOnlyInsideItsWindow) {
    struct Step {
        double time;
        glm::mat4 expected;
    };
    struct Case {
        const char* what;
        bool perspective; // setPerspective(45, 640, 360, 10, 10000) first
        std::vector<ev::animation::Keyframe<float>> keys;
        std::vector<Step> steps; // in order: the projection carries over from one to the next
    };
    const glm::mat4 at45 = glmProjection(45, 640, 360);
    ev::animation::FloatAnimation twoKeys;
    twoKeys.addKeyframe({5.0, 60.0f, InOutQuad});
    twoKeys.addKeyframe({8.0, 30.0f, InOutQuad});
    const glm::mat4 at6 = glmProjection(twoKeys.evaluate(6.0), 640, 360);
    ASSERT_NE(at6, at45);
    ASSERT_NE(at6, glmProjection(60, 640, 360));

    const Case cases[] = {
        {"two keys",
         true,
         twoKeys.getKeyframes(),
         {{4.9, at45},
          {6.0, at6},
          {8.1, at6},
          {5.0, glmProjection(60, 640, 360)},
          {8.0, glmProjection(30, 640, 360)},
          {100.0, glmProjection(30, 640, 360)}}},
        {"one key", true, {{1.0, 90.0f, InOutQuad}}, {{0.0, at45}, {1.0, at45}, {2.0, at45}}},
        {"no perspective yet",
         false,
         {{0.0, 45.0f, InOutQuad}, {1.0, 90.0f, InOutQuad}},
         {{0.5, glm::mat4(1.0f)}, {1.0, glm::mat4(1.0f)}}},
    };
    for (const Case& c : cases) {
        PerspectiveCamera camera;
        if (c.perspective) {
            camera.setPerspective(45, 640, 360, 10, 10000);
        }
        for (const ev::animation::Keyframe<float>& key : c.keys) {
            camera.getFovAnimation()->addKeyframe(key);
        }
        const float defaultValue = camera.getFovAnimation()->defaultValue;
        for (const Step& s : c.steps) {
            camera.update(s.time);
            EXPECT_EQ(camera.getProjection(), s.expected) << c.what << " at " << s.time;
        }
        EXPECT_EQ(camera.getFovAnimation()->defaultValue, defaultValue) << c.what;
    }
}

} // namespace
