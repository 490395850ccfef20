// A keyframe track over single floats (the camera's field of view).
#include "animation/FloatAnimation.h"

namespace ev::animation {

float FloatAnimation::evaluate(double time) const {
    const Segment segment = locate(time);
    if (!segment.from) {
        return defaultValue;
    }
    if (!segment.to) {
        return segment.from->value;
    }
    return blend(segment.from->value, segment.to->value, segment.weight);
}

} // namespace ev::animation
