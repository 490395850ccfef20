// Easing curves: thirty shapes for the motion between two keyframes (the classic
// Penner families). The truncated values of pi below are part of the curves' look
// and of the recorded camera motion, so they are kept exactly as they are rather
// than replaced by a library constant.
#include "animation/Easing.h"

#include <array>
#include <cmath>

namespace ev::animation {

namespace {
// These constants are not interchangeable: sinePi is twice halfPi, but P carries more digits, so
// swapping one for another shifts a curve's values slightly.
constexpr double P = 3.1415926545;   // bounce and elastic curves
constexpr double sinePi = 3.1415926; // InOutSine
constexpr double halfPi = 1.5707963; // InSine and OutSine

double pow2(double x) {
    return std::pow(2.0, x);
}
double square(double x) {
    return x * x;
}
double cube(double x) {
    return x * x * x;
}
double fourth(double x) {
    return square(x) * square(x);
}
double fifth(double x) {
    return fourth(x) * x;
}
} // namespace

// The absolute sine makes the hops, touching 0 near t = 2/7, 4/7 and 6/7, while the power factor
// grows from 1/64 to 1, so the last hop ends at its peak near 1.
double easeInBounce(double t) {
    return pow2(6.0 * (t - 1.0)) * std::fabs(std::sin(3.5 * P * t));
}
double easeInElastic(double t) {
    return fourth(t) * std::sin(4.5 * P * t);
}
double easeInBack(double t) {
    return square(t) * (2.70158 * t - 1.70158);
}
// Needs t <= 1, since the square root of a negative number is NaN.
double easeInCirc(double t) {
    return 1.0 - std::sqrt(1.0 - t);
}
// 255 is 2^8 - 1, which makes the curve end at 1.
double easeInExpo(double t) {
    return (pow2(8.0 * t) - 1.0) / 255.0;
}
double easeInQuint(double t) {
    return fifth(t);
}
double easeInQuart(double t) {
    return fourth(t);
}
double easeInCubic(double t) {
    return cube(t);
}
double easeInQuad(double t) {
    return square(t);
}
double easeInSine(double t) {
    return std::sin(halfPi * t);
}

double easeOutSine(double t) {
    return 1.0 + std::sin(halfPi * (t - 1.0));
}
double easeOutQuad(double t) {
    return (2.0 - t) * t;
}
double easeOutCubic(double t) {
    return 1.0 + cube(t - 1.0);
}
double easeOutQuart(double t) {
    return 1.0 - fourth(t - 1.0);
}
double easeOutQuint(double t) {
    return 1.0 + fifth(t - 1.0);
}
double easeOutExpo(double t) {
    return 1.0 - pow2(-8.0 * t);
}
double easeOutCirc(double t) {
    return std::sqrt(t);
}
// Passes 1 once t is above about 0.37 and then settles back, so a blend using this weight goes
// beyond the end key's value.
double easeOutBack(double t) {
    const double u = t - 1.0;
    return 1.0 + square(u) * (2.70158 * u + 1.70158);
}
double easeOutElastic(double t) {
    return 1.0 - fourth(t - 1.0) * std::cos(4.5 * P * t);
}
double easeOutBounce(double t) {
    return 1.0 - pow2(-6.0 * t) * std::fabs(std::cos(3.5 * P * t));
}

double easeInOutSine(double t) {
    return 0.5 * (1.0 + std::sin(sinePi * (t - 0.5)));
}
double easeInOutQuad(double t) {
    return t < 0.5 ? 2.0 * square(t) : (4.0 - 2.0 * t) * t - 1.0;
}
double easeInOutCubic(double t) {
    return t < 0.5 ? 4.0 * cube(t) : 1.0 + 4.0 * cube(t - 1.0);
}
// An even power loses the sign of t - 1, so the second half subtracts it where the cubic and
// quintic versions add it.
double easeInOutQuart(double t) {
    return t < 0.5 ? 8.0 * fourth(t) : 1.0 - 8.0 * fourth(t - 1.0);
}
double easeInOutQuint(double t) {
    return t < 0.5 ? 16.0 * fifth(t) : 1.0 + 16.0 * fifth(t - 1.0);
}
double easeInOutExpo(double t) {
    return t < 0.5 ? (pow2(16.0 * t) - 1.0) / 510.0 : 1.0 - 0.5 * pow2(-16.0 * (t - 0.5));
}
// The split also keeps both square roots real: each half's argument is non-negative only on its
// own side of 0.5.
double easeInOutCirc(double t) {
    return t < 0.5 ? 0.5 * (1.0 - std::sqrt(1.0 - 2.0 * t)) : 0.5 * (1.0 + std::sqrt(2.0 * t - 1.0));
}
double easeInOutBack(double t) {
    if (t < 0.5) {
        return 2.0 * square(t) * (7.0 * t - 2.5);
    }
    const double u = t - 1.0;
    return 1.0 + 2.0 * square(u) * (7.0 * u + 2.5);
}
double easeInOutElastic(double t) {
    if (t < 0.45) {
        return 8.0 * fourth(t) * std::sin(9.0 * P * t);
    }
    // A plain sine carries the fast middle stretch, rising from about 0.06 through 0.5 at t = 0.5
    // to about 0.94.
    if (t < 0.55) {
        return 0.5 + 0.75 * std::sin(4.0 * P * t);
    }
    return 1.0 - 8.0 * fourth(t - 1.0) * std::sin(9.0 * P * t);
}
// Both halves give 0.5 at t = 0.5, where 8 * 2^-4 is 0.5 and the absolute sine is about 1.
double easeInOutBounce(double t) {
    if (t < 0.5) {
        return 8.0 * pow2(8.0 * (t - 1.0)) * std::fabs(std::sin(7.0 * P * t));
    }
    return 1.0 - 8.0 * pow2(-8.0 * t) * std::fabs(std::sin(7.0 * P * t));
}

// Keyframes store the table position, so reordering entries would change existing tracks. Null
// marks an unknown id, which addKeyframe uses to refuse the key; easedWeight then calls the result
// unchecked.
EasingFunction easingById(std::int32_t id) {
    // Indexed by id; built on first use and never changed afterwards.
    static const std::array<EasingFunction, easingCount> table = {
        easeInBounce,   easeInElastic, easeInBack,    easeInCirc,    easeInExpo,       easeInQuint,
        easeInQuart,    easeInCubic,   easeInQuad,    easeInSine,    easeOutSine,      easeOutQuad,
        easeOutCubic,   easeOutQuart,  easeOutQuint,  easeOutExpo,   easeOutCirc,      easeOutBack,
        easeOutElastic, easeOutBounce, easeInOutSine, easeInOutQuad, easeInOutCubic,   easeInOutQuart,
        easeInOutQuint, easeInOutExpo, easeInOutCirc, easeInOutBack, easeInOutElastic, easeInOutBounce,
    };
    if (id < 0 || id >= easingCount) {
        return nullptr;
    }
    return table[static_cast<std::size_t>(id)];
}

} // namespace ev::animation
