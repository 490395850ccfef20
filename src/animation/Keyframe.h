// One key of an animation track: the value reached at a time, and the easing
// curve that shapes the segment starting here.
#pragma once

#include <cstdint>

namespace ev::animation {

template <typename T> struct Keyframe {
    double time = 0.0; // seconds on the scene clock
    T value{};
    std::int32_t easing = 0; // an Easing id, 0-29
};

} // namespace ev::animation
