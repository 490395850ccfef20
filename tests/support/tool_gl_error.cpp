// Test helper: makes a window and context the way the demo does (the framework's Window) and
// then one GL call, invalid or not, behind the framework's error guard. The end-to-end tests
// run it to prove that their check for GL errors sees one when there is one.
// Usage: ev_gl_error invalid|valid   (exit 0 once the call is made, 1 without a context, 2 on usage)
#include "app/Window.h"
#include "graphics/GlCheck.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool invalid = argc == 2 && std::strcmp(argv[1], "invalid") == 0;
    if (argc != 2 || (!invalid && std::strcmp(argv[1], "valid") != 0)) {
        std::fprintf(stderr, "usage: ev_gl_error invalid|valid\n");
        return 2;
    }
    ev::app::WindowOptions options;
    options.fullscreen = false;
    options.visible = false;
    ev::app::Window window(64, 64, "ev_gl_error", options);
    if (!window.hasContext()) {
        std::fprintf(stderr, "ev_gl_error: no OpenGL 4.5 context\n");
        return 1;
    }
    // No capability is called 0: GL_INVALID_ENUM. Blending is one.
    const GLenum capability = invalid ? 0 : GL_BLEND;
    EV_CHECK_GL_CALL("ev_gl_error", glEnable(capability));
    glFinish();
    return 0;
}
