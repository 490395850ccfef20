// The easing curves by name.
#include "EasingNames.h"

#include "animation/Easing.h"

#include <array>

namespace ev::studio {

namespace {
// In id order, spelled as the enumerators of ev::animation::Easing (a test reads the header
// and holds the two together).
constexpr std::array<const char*, animation::easingCount> kNames = {
    "InBounce",   "InElastic", "InBack",    "InCirc",    "InExpo",       "InQuint",
    "InQuart",    "InCubic",   "InQuad",    "InSine",    "OutSine",      "OutQuad",
    "OutCubic",   "OutQuart",  "OutQuint",  "OutExpo",   "OutCirc",      "OutBack",
    "OutElastic", "OutBounce", "InOutSine", "InOutQuad", "InOutCubic",   "InOutQuart",
    "InOutQuint", "InOutExpo", "InOutCirc", "InOutBack", "InOutElastic", "InOutBounce",
};
} // namespace

std::string EasingNames::nameOf(std::int32_t id) {
    if (id < 0 || id >= animation::easingCount) {
        return {};
    }
    return kNames[static_cast<size_t>(id)];
}

std::optional<std::int32_t> EasingNames::idOf(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == kNames[i]) {
            return static_cast<std::int32_t>(i);
        }
    }
    return std::nullopt;
}

} // namespace ev::studio
