// A guard for single GL calls.
#include "graphics/GlCheck.h"

#include "PlatformGl.h"

#include <cstdio>

namespace ev::graphics {

void checkGlCall(const char* file, int line, const char* call) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL error %08x, at %s:%i - for %s\n", error, file, line, call);
    }
}

} // namespace ev::graphics
