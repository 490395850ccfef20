// Test helper: asks a top-level X11 window, found by a part of its title, to
// close, exactly as a window manager does (a WM_DELETE_WINDOW client message).
// Usage: ev_xclose TITLE-PART   (exit 0 when a message was sent, 1 when no window matched)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {
Window findWindow(Display* display, Window parent, const char* titlePart) {
    char* name = nullptr;
    if (XFetchName(display, parent, &name) && name) {
        const bool match = std::strstr(name, titlePart) != nullptr;
        XFree(name);
        if (match) {
            return parent;
        }
    }
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            found = findWindow(display, children[i], titlePart);
        }
        if (children) {
            XFree(children);
        }
    }
    return found;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TITLE-PART\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "ev_xclose: cannot open display\n");
        return 2;
    }
    const Window target = findWindow(display, DefaultRootWindow(display), argv[1]);
    if (!target) {
        XCloseDisplay(display);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
