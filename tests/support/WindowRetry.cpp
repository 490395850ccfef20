// Making a window for a test when the X server may say no.
#include "support/WindowRetry.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace ev::test {

std::string takeGlfwError() {
    const char* description = nullptr;
    const int code = glfwGetError(&description);
    if (code == GLFW_NO_ERROR) {
        return "GLFW reported no error (the window exists, but its GL entry points could not be loaded)";
    }
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "GLFW error 0x%x: ", code);
    return prefix + std::string(description ? description : "(no description)");
}

void prepareWindowRetry() {
    glfwTerminate();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

} // namespace ev::test
