// X11 access to a GLFW window for tests.
#include "support/NativeWindow.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace ev::test {

std::string nativeTitle(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    char* name = nullptr;
    std::string title;
    // A window without a name leaves the title empty. The string belongs to Xlib, so it is copied
    // before XFree releases it.
    if (XFetchName(display, glfwGetX11Window(window), &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

void requestClose(GLFWwindow* window) {
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = glfwGetX11Window(window);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // With format 32, Xlib takes the data as longs, and the first one names the protocol meant by
    // the WM_PROTOCOLS message.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask makes the server deliver the event to the client that created the
    // window, which is this process.
    XSendEvent(display, glfwGetX11Window(window), False, NoEventMask, &event);
    XSync(display, False); // the event is in our queue once the server has answered: the next poll sees it
}

void sendKey(GLFWwindow* window, unsigned long keysym, bool press) {
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xkey.type = press ? KeyPress : KeyRelease;
    event.xkey.display = display;
    event.xkey.window = glfwGetX11Window(window);
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    // Key events carry a keycode, so the keysym is looked up in the server's current keyboard
    // mapping. The modifier state stays 0: the key arrives as if no Shift or Ctrl were held.
    event.xkey.keycode = XKeysymToKeycode(display, keysym);
    XSendEvent(display, event.xkey.window, True, press ? KeyPressMask : KeyReleaseMask, &event);
    XSync(display, False);
}

} // namespace ev::test
