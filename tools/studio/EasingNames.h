// The easing curves by name, as the camera path's source and the key panel spell them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ev::studio {

class EasingNames {
public:
    // The enumerator's name for an id ("InOutQuad" for 21); empty outside 0-29.
    static std::string nameOf(std::int32_t id);
    // The id of an enumerator's name; nullopt for anything else.
    static std::optional<std::int32_t> idOf(const std::string& name);
};

} // namespace ev::studio
