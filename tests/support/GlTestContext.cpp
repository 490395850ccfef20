// A hidden OpenGL 4.5 core debug context shared by the GL tests of one process.
#include "support/GlTestContext.h"

#include "support/WindowRetry.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <memory>

namespace ev::test {

namespace {
std::vector<std::string>& errorLog() {
    static std::vector<std::string> errors;
    return errors;
}

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint id, GLenum, GLsizei, const GLchar* message,
                               const void*) {
    if (type == GL_DEBUG_TYPE_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x: ", id);
        errorLog().push_back(code + std::string(message));
    }
}

// Why the window could not be made, in GLFW's words; empty when it was.
std::string& windowFailure() {
    static std::string reason;
    return reason;
}
} // namespace

std::shared_ptr<app::Window> sharedGlWindow() {
    static std::shared_ptr<app::Window> window = [] {
        // Say why when no context can be made; GLFW is silent by default.
        glfwSetErrorCallback(
            [](int code, const char* text) { std::fprintf(stderr, "GLFW error 0x%x: %s\n", code, text); });
        app::WindowOptions options;
        options.fullscreen = false;
        options.visible = false;
        auto w = makeWithWindow(
            [&] { return std::make_shared<app::Window>(256, 256, "ember-vale-tests", options); },
            windowFailure());
        if (w->hasContext()) {
            glEnable(GL_DEBUG_OUTPUT);
            glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
            glDebugMessageCallback(onDebugMessage, nullptr);
        }
        return w;
    }();
    return window;
}

app::Window& glWindow() {
    return *sharedGlWindow();
}

std::vector<std::string> takeGlErrors() {
    std::vector<std::string> errors;
    errors.swap(errorLog());
    return errors;
}

void GlTest::SetUp() {
    ASSERT_TRUE(glWindow().hasContext())
        << "no OpenGL 4.5 context (is a display, e.g. Xvfb, available?): " << windowFailure();
    glfwMakeContextCurrent(glWindow().getNativeWindow());
    // Start clean: error flags and messages left by an earlier test of this process are not this test's.
    while (glGetError() != GL_NO_ERROR) {
    }
    takeGlErrors();
}

void GlTest::TearDown() {
    if (!glWindow().hasContext()) {
        return;
    }
    for (const std::string& error : takeGlErrors()) {
        ADD_FAILURE() << "unexpected GL error " << error;
    }
}

size_t GlTest::expectGlErrors() {
    return takeGlErrors().size();
}

} // namespace ev::test
