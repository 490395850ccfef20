// The one operating-system window and its OpenGL 4.5 core context (GLFW + GLEW).
#pragma once

#include <optional>
#include <string>

struct GLFWwindow;

namespace ev::app {

// How the window is created. The demo always uses the defaults (full screen on
// the primary monitor); tests and the offline capture ask for a hidden window.
struct WindowOptions {
    bool fullscreen = true;
    bool visible = true;
};

class Window {
public:
    // Full screen on the primary monitor at its current mode: width and height
    // are replaced by the monitor's.
    Window(int width, int height, const std::string& title);
    Window(int width, int height, const std::string& title, const WindowOptions& options);
    ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int getWidth() const;
    int getHeight() const;

    // Seconds since the windowing library was initialised, or the manual clock when one is set.
    double getTime() const;
    // Pins getTime() to a caller-driven clock so that an offline render sees the
    // same time on every run; nullopt returns to the windowing clock.
    void setManualTime(std::optional<double> seconds) { manualTime = seconds; }

    void pollEvents();
    bool shouldClose() const;
    void swapBuffers();
    void setTitle(const std::string& suffix);

    GLFWwindow* getNativeWindow() const { return handle; }
    // True when the window exists and its GL entry points are loaded.
    bool hasContext() const { return contextReady; }

private:
    void create(const WindowOptions& options);

    int width;
    int height;
    std::string title;
    GLFWwindow* handle = nullptr;
    bool contextReady = false;
    std::optional<double> manualTime;
};

} // namespace ev::app
