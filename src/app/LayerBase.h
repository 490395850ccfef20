// The scene interface: attached once, given the scene time every frame, and
// handed the window's input and resize events.
#pragma once

#include <memory>

namespace ev::app {

class Window;

class LayerBase {
public:
    // Set by the layer itself at the end of its own loading; frame calls come only while it is set.
    bool attached = false;

    virtual void onAttach(std::shared_ptr<Window> window) { (void)window; }
    virtual void reservedA() {}
    virtual void onUpdate(double time) { (void)time; }
    virtual void onPreUpdate() {}
    virtual void onRender(double time) { (void)time; }
    virtual void onPostRender() {}
    virtual void reservedB() {}
    virtual void onMouseButton(int button, int action, int mods) { (void)button, (void)action, (void)mods; }
    virtual void onResize(int width, int height) { (void)width, (void)height; }
    virtual void onScroll(double xOffset, double yOffset) { (void)xOffset, (void)yOffset; }
    virtual void onKey(int key, int scancode, int action, int mods) {
        (void)key, (void)scancode, (void)action, (void)mods;
    }

protected:
    // Layers are owned through shared_ptr of their concrete type and never deleted through this base.
    ~LayerBase() = default;
};

} // namespace ev::app
