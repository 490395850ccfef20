// The OpenGL API on the desktop: the 4.5 core entry points through GLEW.
#pragma once

#include <GL/glew.h>

namespace ev::platform {

// A uniform the shaders place at a fixed location (in the program in use); the desktop
// uses the location itself.
constexpr GLint fixedUniformLocation(GLint location, const char* /*name*/) {
    return location;
}

} // namespace ev::platform
