// The desktop's side of app::Window: an operating-system window with an OpenGL 4.5 core
// context (GLFW + GLEW), GLFW's clock and the window's title.
#include "app/Window.h"

#include "app/Log.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

namespace ev::app {

void Window::create(const WindowOptions& options) {
    if (!glfwInit()) {
        log::error("Could not initialize GLWF!");
        return;
    }

    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    glfwWindowHint(GLFW_REFRESH_RATE, 60);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, GLFW_FALSE);
    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);

    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (options.fullscreen && mode) {
        width = mode->width;
        height = mode->height;
    }

    handle = glfwCreateWindow(width, height, title.c_str(), options.fullscreen ? monitor : nullptr, nullptr);
    if (!handle) {
        // Window creation is not checked further by design: there is no context to make current.
        return;
    }
    glfwMakeContextCurrent(handle);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        log::error("ERROR: glewInit");
        return;
    }
    // GLEW's probing can leave a GL_INVAL_ENUM behind on core contexts; it is not ours.
    while (glGetError() != GL_NO_ERROR) {
    }

    if (mode) {
        int mx = 0, my = 0, w = 0, h = 0;
        glfwGetMonitorPos(monitor, &mx, &my);
        glfwGetWindowSize(handle, &w, &h);
        glfwSetWindowPos(handle, mx + (mode->width - w) / 2, my + (mode->height - h) / 2);
    }

    glfwSwapInterval(0);
    glfwGetWindowSize(handle, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    contextReady = true;
}

double Window::getTime() const {
    return manualTime ? *manualTime : glfwGetTime();
}

void Window::setTitle(const std::string& suffix) {
    if (handle) {
        glfwSetWindowTitle(handle, (title + " | " + suffix).c_str());
    }
}

} // namespace ev::app
