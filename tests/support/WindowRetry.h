// Making a window for a test when the X server may say no: an Xvfb refuses a connection now
// and then (GLFW: "X11: Failed to open display"), most often while it resets after its last
// client left. The window is tried once more on a fresh connection, and a test that still has
// none fails with GLFW's own words instead of going on without a window.
#pragma once

#include <string>

namespace ev::test {

// What GLFW said about its last failure on this thread ("X11: Failed to open display :9"),
// or a note that it said nothing; reading it clears it.
std::string takeGlfwError();

// Shuts GLFW down, so that the next initialisation opens a new connection, after a short pause
// that lets a resetting server come back.
void prepareWindowRetry();

// Calls `make` (which returns a pointer to something with hasContext(): a window or an
// application) and, when the result has no context, once more after prepareWindowRetry().
// Returns the last result; when that has no context either, `reason` tells what GLFW said
// each time.
template <typename Make> auto makeWithWindow(Make make, std::string& reason) -> decltype(make()) {
    auto made = make();
    if (made->hasContext()) {
        return made;
    }
    reason = "first attempt: " + takeGlfwError();
    made = nullptr; // its window, if any, goes before GLFW does
    prepareWindowRetry();
    made = make();
    if (!made->hasContext()) {
        reason += "; second attempt: " + takeGlfwError();
    }
    return made;
}

} // namespace ev::test
