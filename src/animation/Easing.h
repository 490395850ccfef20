// Easing curves: thirty shapes for the motion between two keyframes, chosen per
// keyframe by a small integer id (the classic Penner families: bounce, elastic,
// back, circular, exponential, powers and sine).
#pragma once

#include <cstdint>

namespace ev::animation {

// The id a keyframe stores. The numbering is part of the keyframe data, so it never changes:
// 0-9 ease in (most violent first), 10-19 ease out (mildest first), 20-29 ease in-out (mildest first).
enum Easing : std::int32_t {
    InBounce = 0,
    InElastic = 1,
    InBack = 2,
    InCirc = 3,
    InExpo = 4,
    InQuint = 5,
    InQuart = 6,
    InCubic = 7,
    InQuad = 8,
    InSine = 9,
    OutSine = 10,
    OutQuad = 11,
    OutCubic = 12,
    OutQuart = 13,
    OutQuint = 14,
    OutExpo = 15,
    OutCirc = 16,
    OutBack = 17,
    OutElastic = 18,
    OutBounce = 19,
    InOutSine = 20,
    InOutQuad = 21,
    InOutCubic = 22,
    InOutQuart = 23,
    InOutQuint = 24,
    InOutExpo = 25,
    InOutCirc = 26,
    InOutBack = 27,
    InOutElastic = 28,
    InOutBounce = 29,
};

constexpr std::int32_t easingCount = 30;

// Maps the normalised time of a segment (0 at its start, 1 at its end) to progress.
using EasingFunction = double (*)(double);

// The curve for an id, or nullptr for anything outside 0-29.
EasingFunction easingById(std::int32_t id);

double easeInBounce(double t);
double easeInElastic(double t);
double easeInBack(double t);
double easeInCirc(double t);
double easeInExpo(double t);
double easeInQuint(double t);
double easeInQuart(double t);
double easeInCubic(double t);
double easeInQuad(double t);
double easeInSine(double t);
double easeOutSine(double t);
double easeOutQuad(double t);
double easeOutCubic(double t);
double easeOutQuart(double t);
double easeOutQuint(double t);
double easeOutExpo(double t);
double easeOutCirc(double t);
double easeOutBack(double t);
double easeOutElastic(double t);
double easeOutBounce(double t);
double easeInOutSine(double t);
double easeInOutQuad(double t);
double easeInOutCubic(double t);
double easeInOutQuart(double t);
double easeInOutQuint(double t);
double easeInOutExpo(double t);
double easeInOutCirc(double t);
double easeInOutBack(double t);
double easeInOutElastic(double t);
double easeInOutBounce(double t);

} // namespace ev::animation
