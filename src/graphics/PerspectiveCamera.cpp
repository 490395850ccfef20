// The scene's one camera, driven by its position, rotation and field-of-view tracks.
#include "graphics/PerspectiveCamera.h"

#include "PlatformGl.h"
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

#include <cmath>

namespace ev::graphics {

namespace {
constexpr GLint projectionLocation = 6;
constexpr GLint viewLocation = 7;
} // namespace

PerspectiveCamera::PerspectiveCamera()
    : fovAnimation(std::make_shared<animation::FloatAnimation>()),
      positionAnimation(std::make_shared<animation::VectorAnimation>()),
      rotationAnimation(std::make_shared<animation::VectorAnimation>()) {}

void PerspectiveCamera::setPerspective(float fieldOfView, float w, float h, float nearDistance,
                                       float farDistance) {
    width = w;
    height = h;
    nearPlane = nearDistance;
    farPlane = farDistance;
    hasPerspective = true;
    fovAnimation->defaultValue = fieldOfView;
    computeProjection(fieldOfView);
}

void PerspectiveCamera::update(double time) {
    setPose(positionAnimation->evaluate(time), rotationAnimation->evaluate(time));

    // Outside the track's keyed window the last projection stays, so a zoom holds its end value.
    if (hasPerspective && fovTrackActiveAt(time)) {
        computeProjection(fovAnimation->evaluate(time));
    }
}

void PerspectiveCamera::setPose(const glm::vec3& p, const glm::vec3& r) {
    // The camera's world matrix, built like a model matrix without scale, then inverted.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), p);
    world = glm::rotate(world, glm::radians(r.x), glm::vec3(1, 0, 0));
    world = glm::rotate(world, glm::radians(r.y), glm::vec3(0, 1, 0));
    world = glm::rotate(world, glm::radians(r.z), glm::vec3(0, 0, 1));
    view = glm::inverse(world);
}

void PerspectiveCamera::resetFieldOfView() {
    if (hasPerspective) {
        computeProjection(fovAnimation->defaultValue);
    }
}

void PerspectiveCamera::setUniforms() const {
    glUniformMatrix4fv(ev::platform::fixedUniformLocation(projectionLocation, "projection"), 1, GL_FALSE,
                       glm::value_ptr(projection));
    glUniformMatrix4fv(ev::platform::fixedUniformLocation(viewLocation, "view"), 1, GL_FALSE,
                       glm::value_ptr(view));
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    const glm::vec4 position = glm::inverse(view)[3];
    glUniform3f(glGetUniformLocation(static_cast<GLuint>(program), "viewPosition"), position.x, position.y,
                position.z);
}

// glm::perspective's right-handed, -1..1 depth form, written out so that a 0 x 0 viewport
// (a minimised window) yields an unusable matrix instead of tripping glm's assertion.
void PerspectiveCamera::computeProjection(float fieldOfView) {
    const float t = std::tan(glm::radians(fieldOfView) / 2.0f);
    const float aspect = width / height;
    projection = glm::mat4(0.0f);
    projection[0][0] = 1.0f / (aspect * t);
    projection[1][1] = 1.0f / t;
    projection[2][2] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    projection[2][3] = -1.0f;
    projection[3][2] = -(2.0f * farPlane * nearPlane) / (farPlane - nearPlane);
}

bool PerspectiveCamera::fovTrackActiveAt(double time) const {
    const auto& keys = fovAnimation->getKeyframes();
    return keys.size() >= 2 && keys.front().time <= time && time <= keys.back().time;
}

} // namespace ev::graphics
