// The one window and its GL context, on GLFW everywhere: what every platform shares. How
// the window and its context are made, its clock and its title are the platform's
// (src/platform/<platform>/Window.cpp).
#include "app/Window.h"

#include <GLFW/glfw3.h>

namespace ev::app {

Window::Window(int width, int height, const std::string& title)
    : Window(width, height, title, WindowOptions{}) {}

Window::Window(int width, int height, const std::string& title, const WindowOptions& options)
    : width(width), height(height), title(title) {
    create(options);
}

Window::~Window() {
    // After the application has terminated GLFW this call is ignored by GLFW itself.
    if (handle) {
        glfwDestroyWindow(handle);
    }
}

int Window::getWidth() const {
    int w = 0, h = 0;
    if (handle) {
        glfwGetWindowSize(handle, &w, &h);
    }
    return w;
}

int Window::getHeight() const {
    int w = 0, h = 0;
    if (handle) {
        glfwGetWindowSize(handle, &w, &h);
    }
    return h;
}

void Window::pollEvents() {
    glfwPollEvents();
}

bool Window::shouldClose() const {
    return handle == nullptr || glfwWindowShouldClose(handle);
}

void Window::swapBuffers() {
    if (handle) {
        glfwSwapBuffers(handle);
    }
}

} // namespace ev::app
