// The camera's matrices: projection from setPerspective and from the field-of-view
// track inside its keyed window, and the view matrix from the position and rotation tracks.
#include "graphics/PerspectiveCamera.h"
#include "graphics/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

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
    // The getters share the camera's own tracks.
    EXPECT_EQ(camera.getPositionAnimation(), camera.getPositionAnimation());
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

// The track drives the projection only between its first and last key; outside that window the
// last projection stays. The track's default value is never touched by update.
TEST(PerspectiveCamera, FieldOfViewTrackActsOnlyInsideItsWindow) {
    PerspectiveCamera camera;
    camera.setPerspective(45, 640, 360, 10, 10000);
    auto fov = camera.getFovAnimation();
    fov->addKeyframe({5.0, 60.0f, InOutQuad});
    fov->addKeyframe({8.0, 30.0f, InOutQuad});
    const glm::mat4 at45 = glmProjection(45, 640, 360);
    const glm::mat4 at6 = glmProjection(fov->evaluate(6.0), 640, 360);
    ASSERT_NE(at6, at45);

    struct Step {
        double time;
        glm::mat4 expected;
    };
    const Step steps[] = {{4.9, at45},
                          {6.0, at6},
                          {8.1, at6},
                          {5.0, glmProjection(60, 640, 360)},
                          {8.0, glmProjection(30, 640, 360)},
                          {100.0, glmProjection(30, 640, 360)}};
    for (const Step& s : steps) {
        camera.update(s.time);
        EXPECT_EQ(camera.getProjection(), s.expected) << "time " << s.time;
    }
    EXPECT_EQ(fov->defaultValue, 45.0f);
}

TEST(PerspectiveCamera, SingleFieldOfViewKeyNeverChangesTheProjection) {
    PerspectiveCamera camera;
    camera.setPerspective(45, 640, 360, 10, 10000);
    camera.getFovAnimation()->addKeyframe({1.0, 90.0f, InOutQuad});
    for (const double time : {0.0, 1.0, 2.0}) {
        camera.update(time);
        EXPECT_EQ(camera.getProjection(), glmProjection(45, 640, 360));
    }
}

TEST(PerspectiveCamera, UpdateBeforeSetPerspectiveKeepsTheIdentityProjection) {
    PerspectiveCamera camera;
    camera.getFovAnimation()->addKeyframe({0.0, 45.0f, InOutQuad});
    camera.getFovAnimation()->addKeyframe({1.0, 90.0f, InOutQuad});
    camera.update(0.5);
    EXPECT_EQ(camera.getProjection(), glm::mat4(1.0f));
}

} // namespace
