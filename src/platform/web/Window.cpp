// The web's side of app::Window: the page's canvas and its WebGL 2 context (Emscripten's
// GLFW), the page's clock, and no title of its own.
#include "app/Window.h"

#include "app/Log.h"
#include "platform/web/WebClock.h"

#include <GLFW/glfw3.h>
#include <emscripten/html5.h>

#include "PlatformGl.h"

namespace ev::app {

// The page decides the canvas's size (it fills the page), not the program: a full-screen
// request without a gesture would be refused anyway, and the viewer leaves full screen at will.
void Window::create(const WindowOptions& /*options*/) {
    if (!glfwInit()) {
        log::error("Could not initialize GLWF!");
        return;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_SAMPLES, 4);

    double cssWidth = 0.0, cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1.0 && cssHeight >= 1.0) {
        width = static_cast<int>(cssWidth);
        height = static_cast<int>(cssHeight);
    }
    handle = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
    if (!handle) {
        log::error("No WebGL 2 context: this browser or its graphics driver does not offer one");
        return;
    }
    glfwMakeContextCurrent(handle);
    glfwGetWindowSize(handle, &width, &height);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    contextReady = true;
}

double Window::getTime() const {
    return manualTime ? *manualTime : platform::WebClock::now();
}

// The page's title stays the demo's name: the frame rate shows in the line under the canvas.
void Window::setTitle(const std::string& /*suffix*/) {}

} // namespace ev::app
