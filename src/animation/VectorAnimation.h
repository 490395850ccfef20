// A keyframe track over three-component vectors (camera position and Euler angles).
#pragma once

#include "animation/Animation.h"

#include <glm/vec3.hpp>

namespace ev::animation {

class VectorAnimation : public Animation<glm::vec3> {
public:
    glm::vec3 evaluate(double time) const override;
};

} // namespace ev::animation
