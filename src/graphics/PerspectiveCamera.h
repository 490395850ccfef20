// The scene's one camera: position, Euler angles and vertical field of view come
// from three keyframe tracks that it owns; it turns them into a view matrix every
// frame and into a right-handed OpenGL projection (clip depth -1..1).
#pragma once

#include "animation/FloatAnimation.h"
#include "animation/VectorAnimation.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

namespace ev::graphics {

class PerspectiveCamera {
public:
    PerspectiveCamera();

    // Field of view in degrees; also becomes the field-of-view track's default value.
    void setPerspective(float fieldOfView, float width, float height, float nearPlane, float farPlane);
    // Time in seconds on the scene clock.
    void update(double time);
    // Views from a pose given directly (position, Euler angles in degrees about X, Y, Z,
    // as the tracks hold them), until the next update; the projection stays.
    void setPose(const glm::vec3& position, const glm::vec3& rotation);
    // The projection at the field-of-view track's default value, as it stands before the
    // track's first key has been reached (a replay of the clock from 0 starts from it).
    void resetFieldOfView();
    // Into the program in use: projection at location 6, view at location 7, "viewPosition" by name.
    void setUniforms() const;

    std::shared_ptr<animation::FloatAnimation> getFovAnimation() const { return fovAnimation; }
    std::shared_ptr<animation::VectorAnimation> getPositionAnimation() const { return positionAnimation; }
    std::shared_ptr<animation::VectorAnimation> getRotationAnimation() const { return rotationAnimation; }

    const glm::mat4& getView() const { return view; }
    const glm::mat4& getProjection() const { return projection; }

private:
    void computeProjection(float fieldOfView);
    bool fovTrackActiveAt(double time) const;

    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    std::shared_ptr<animation::FloatAnimation> fovAnimation;
    std::shared_ptr<animation::VectorAnimation> positionAnimation;
    std::shared_ptr<animation::VectorAnimation> rotationAnimation;
    float width = 0.0f;
    float height = 0.0f;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    bool hasPerspective = false;
};

} // namespace ev::graphics
