// One level of the bloom chain.
#pragma once

#include "PlatformGl.h"
#include <glm/glm.hpp>

namespace ev::graphics {

struct BloomMip {
    glm::vec2 size{0.0f}; // exact halved size; the texture has it truncated
    GLuint texture = 0;
};

} // namespace ev::graphics
