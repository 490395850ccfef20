// Opens a hidden window with an OpenGL 4.5 core context and prints its version, profile
// and renderer; exits with 0 only when the context is 4.5 core or newer.
#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdio>

// Each failing stage has its own exit status: 2 for GLFW, 3 for the window or its context, 4 for
// GLEW and 5 for a context that is too old or not core.
int main() {
    if (!glfwInit()) {
        std::printf("glfwInit failed\n");
        return 2;
    }
    // Hints only affect windows created after them, and the version is a minimum: the driver may
    // return a newer context.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 5);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(64, 64, "gl probe", nullptr, nullptr);
    if (!window) {
        const char* reason = nullptr;
        glfwGetError(&reason);
        std::printf("no OpenGL 4.5 core context: %s\n", reason ? reason : "unknown");
        glfwTerminate();
        return 3;
    }
    // glewInit looks up the GL functions through the current context, so this has to come first.
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        std::printf("glewInit failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(glew)));
        return 4;
    }
    // Zeros make a query that writes nothing count as a failure.
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    const bool core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
    std::printf("OpenGL %d.%d %s, %s\n", major, minor, core ? "core" : "compatibility",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    glfwDestroyWindow(window);
    glfwTerminate();
    // 4.6 and 5.0 pass on a core profile, 4.4 does not.
    return core && (major > 4 || (major == 4 && minor >= 5)) ? 0 : 5;
}
