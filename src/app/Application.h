// The framework's top object: sound engine, window, one active scene layer and
// the frame loop that feeds it the scene time and the window's events.
#pragma once

#include "app/LayerBase.h"
#include "app/SceneHost.h"
#include "app/Window.h"

#include <memory>
#include <string>

namespace ev::audio {
class SoundEngine;
}

namespace ev::app {

class Application {
public:
    Application(const std::string& title, int width, int height);

    virtual void onStart() = 0;
    virtual void onShutdown() = 0;

    // The process-wide sound engine, created on the first call (and on the first call
    // after a release); null when no audio device could be opened (the program then
    // runs silently).
    static audio::SoundEngine*& getSoundEngine();
    // Drops the process-wide engine and clears the pointer that getSoundEngine hands
    // out, so that nobody reaches the freed engine and a later call opens a new one.
    static void releaseSoundEngine();

    // Makes the layer active and attaches it unless it is attached already.
    void setActiveScene(std::shared_ptr<LayerBase> layer);
    // The frame loop; returns once the window has been closed and everything is shut down.
    void run();

    // False when the windowing library or the GL entry points failed to initialise.
    bool hasContext() const { return window && window->hasContext(); }

    const std::shared_ptr<Window>& getWindow() const { return window; }
    const std::shared_ptr<LayerBase>& getActiveScene() const { return activeScene; }
    double getSceneStartTime() const { return sceneStartTime; }
    int getFramesPerSecond() const { return framesPerSecond; }

protected:
    // Applications are always destroyed as their concrete type.
    ~Application() = default;

    std::shared_ptr<Window> window;
    std::shared_ptr<LayerBase> activeScene;
    bool running = false;
    double sceneStartTime = 0.0;
    int framesPerSecond = 0;
    // Steps the active scene on the live clock, which starts when the scene is attached.
    SceneHost host{nullptr};
};

// Window callbacks, installed by the constructor: each forwards its event,
// arguments unchanged, to the active scene of the application registered as the
// window's user pointer.
void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods);
void scrollCallback(GLFWwindow* window, double xOffset, double yOffset);
void framebufferSizeCallback(GLFWwindow* window, int width, int height);

} // namespace ev::app
