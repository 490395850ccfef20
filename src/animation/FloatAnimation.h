// A keyframe track over single floats (the camera's field of view).
#pragma once

#include "animation/Animation.h"

namespace ev::animation {

class FloatAnimation : public Animation<float> {
public:
    float evaluate(double time) const override;
};

} // namespace ev::animation
