// The demo's camera flight evaluated through the real camera: where it stands, where it
// looks and how wide it sees at the moments the flight is known for.
#include "demo/CameraPath.h"
#include "graphics/PerspectiveCamera.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using ev::graphics::PerspectiveCamera;

// InOutQuad written out independently of the library.
double inOutQuad(double t) {
    return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

// Between two InOutQuad keys, the documented way: float progress, float curve, double blend.
glm::vec3 between(double time, double t0, double t1, glm::vec3 v0, glm::vec3 v1) {
    const float u = (static_cast<float>(time) - static_cast<float>(t0)) /
                    (static_cast<float>(t1) - static_cast<float>(t0));
    const double w = static_cast<float>(inOutQuad(u));
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) {
        r[i] = static_cast<float>(v0[i] + (static_cast<double>(v1[i]) - v0[i]) * w);
    }
    return r;
}

glm::mat4 projection(float fov) {
    volatile float runtimeFov = fov; // see PerspectiveCameraTest: keep tan() at run time
    return glm::perspective(glm::radians(runtimeFov), 640.0f / 360.0f, 10.0f, 10000.0f);
}

class CameraPath : public testing::Test {
protected:
    void SetUp() override {
        camera.setPerspective(45, 640, 360, 10, 10000);
        addCameraPath(*camera.getPositionAnimation(), *camera.getRotationAnimation(),
                      *camera.getFovAnimation(), 45.0f);
    }
    glm::vec3 cameraPosition() const { return glm::vec3(glm::inverse(camera.getView())[3]); }

    PerspectiveCamera camera;
};

TEST_F(CameraPath, FillsTheThreeTracksInTimeOrder) {
    const auto& position = camera.getPositionAnimation()->getKeyframes();
    const auto& rotation = camera.getRotationAnimation()->getKeyframes();
    const auto& fov = camera.getFovAnimation()->getKeyframes();
    ASSERT_EQ(position.size(), 15u);
    ASSERT_EQ(rotation.size(), 9u);
    ASSERT_EQ(fov.size(), 4u);
    EXPECT_EQ(position.front().time, 0.324);
    EXPECT_EQ(position.back().time, 100.0);
    // The two rotation keys at 70 s keep their order: the later one is in force.
    EXPECT_EQ(rotation[5].time, 70.0);
    EXPECT_EQ(rotation[5].value, glm::vec3(0, 0, 0));
    EXPECT_EQ(rotation[6].value, glm::vec3(0, 60, 0));
    for (const auto* keys : {&position, &rotation}) {
        for (const auto& k : *keys) {
            EXPECT_EQ(k.easing, ev::animation::InOutQuad);
        }
    }
    EXPECT_EQ(camera.getPositionAnimation()->defaultValue, glm::vec3(-663, 62, 321));
    EXPECT_EQ(camera.getFovAnimation()->defaultValue, 45.0f);
}

TEST_F(CameraPath, PoseAtKnownMoments) {
    const glm::vec3 cutFrom(-150, 50, -532.014f), cutTo(-171.256f, 1151, -432.014f);
    struct Case {
        double time;
        glm::vec3 position;
    };
    const Case cases[] = {
        {0.0, {-663, 62, 321}},                                      // before the flight: the start position
        {0.324, {-150, 50, -4527.847f}},                             // first key
        {13.3845, between(13.3845, 13.384, 13.385, cutFrom, cutTo)}, // inside the 1 ms cut
        {100.0, {-975.286f, 279.102f, -1005.43f}},                   // held from the last key on
        {250.0, {-975.286f, 279.102f, -1005.43f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time);
        camera.update(c.time);
        EXPECT_EQ(camera.getPositionAnimation()->evaluate(c.time), c.position);
        EXPECT_EQ(camera.getRotationAnimation()->evaluate(c.time), glm::vec3(0.0f));
        // No rotation at these moments: the view only moves the world by -position.
        EXPECT_EQ(camera.getView(), glm::inverse(glm::translate(glm::mat4(1.0f), c.position)));
        EXPECT_EQ(camera.getProjection(), projection(45));
    }
    // Half way through the cut the camera is between the two positions, not at either.
    const glm::vec3 mid = camera.getPositionAnimation()->evaluate(13.3845);
    EXPECT_GT(mid.y, 60.0f);
    EXPECT_LT(mid.y, 1140.0f);
}

TEST_F(CameraPath, DollyMovesAlongZWithInOutQuad) {
    const glm::vec3 start(-150, 50, -4527.847f), end(-150, 50, -532.014f);
    for (const double time : {1.0, 3.5, 6.854, 10.0, 13.0}) {
        camera.update(time);
        const glm::vec3 p = cameraPosition();
        const glm::vec3 expected = between(time, 0.324, 13.384, start, end);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(p, expected, 1e-3f))) << "time " << time;
        EXPECT_EQ(p.x, -150.0f);
    }
}

// The aerial shot looks along (-sin 60, 0, -cos 60); the zoom widens to 90 degrees by 30 s
// and is back at 45 by 60 s, after which the projection stays.
TEST_F(CameraPath, OrientationAndFieldOfViewOfLaterShots) {
    camera.update(75.0);
    const glm::vec3 forward(glm::inverse(camera.getView()) * glm::vec4(0, 0, -1, 0));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(forward, glm::vec3(-std::sqrt(3.0f) / 2, 0, -0.5f), 1e-6f)));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(cameraPosition(), glm::vec3(2074.105f, 3619.452f, 444.911f), 1e-2f)));

    struct Case {
        double time;
        float fov;
    };
    const Case cases[] = {{20.0, 45}, {30.0, 90}, {30.5, 90}, {31.001, 90}, {60.0, 45}, {80.0, 45}};
    for (const Case& c : cases) {
        camera.update(c.time);
        EXPECT_EQ(camera.getProjection(), projection(c.fov)) << "time " << c.time;
    }
    camera.update(45.0);
    const float fovAt45 = camera.getFovAnimation()->evaluate(45.0);
    EXPECT_GT(fovAt45, 45.0f);
    EXPECT_LT(fovAt45, 90.0f);
    EXPECT_EQ(camera.getProjection(), projection(fovAt45));
}

TEST(CameraPathDefaults, LeavesTheRotationDefaultAlone) {
    ev::animation::VectorAnimation position, rotation;
    ev::animation::FloatAnimation fov;
    rotation.defaultValue = {10, -20, 30}; // as the keyboard may have turned it
    addCameraPath(position, rotation, fov, 50.0f);
    EXPECT_EQ(rotation.defaultValue, glm::vec3(10, -20, 30));
    EXPECT_EQ(fov.defaultValue, 50.0f);
    EXPECT_EQ(rotation.evaluate(0.0), glm::vec3(10, -20, 30));
}

} // namespace
