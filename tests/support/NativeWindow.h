// X11 access to a GLFW window for tests: its title as the X server sees it, and a
// close request delivered the way a window manager sends it.
#pragma once

#include <string>

struct GLFWwindow;

namespace ev::test {

std::string nativeTitle(GLFWwindow* window);
// Queues a WM_DELETE_WINDOW client message; GLFW raises the close flag on the next event poll.
void requestClose(GLFWwindow* window);
// Queues a key press or release of the key with this X keysym (e.g. XK_d), as the server would deliver it.
void sendKey(GLFWwindow* window, unsigned long keysym, bool press);

} // namespace ev::test
