// A keyframe track over three-component vectors (camera position and Euler angles).
#include "animation/VectorAnimation.h"

namespace ev::animation {

glm::vec3 VectorAnimation::evaluate(double time) const {
    const Segment segment = locate(time);
    if (!segment.from) {
        return defaultValue;
    }
    if (!segment.to) {
        return segment.from->value;
    }
    const glm::vec3& a = segment.from->value;
    const glm::vec3& b = segment.to->value;
    const float w = segment.weight;
    return {blend(a.x, b.x, w), blend(a.y, b.y, w), blend(a.z, b.z, w)};
}

} // namespace ev::animation
