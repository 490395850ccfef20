// The framework's top object: sound engine, window, active layer, frame loop.
#include "app/Application.h"

#include "app/FrameStats.h"
#include "app/Log.h"
#include "audio/SoundEngine.h"

#include <GLFW/glfw3.h>

namespace ev::app {

Application::Application(const std::string& title, int width, int height) {
    log::info("Initializing Audio Engine...");
    getSoundEngine();

    log::info("Creating Window...");
    window = std::make_shared<Window>(width, height, title);
    host = SceneHost(window);
    if (!window->getNativeWindow()) {
        return; // nothing to register callbacks on; hasContext() tells the caller
    }
    glfwSetWindowUserPointer(window->getNativeWindow(), this);

    log::info("Settings User Callbacks...");
    glfwSetKeyCallback(window->getNativeWindow(), keyCallback);
    glfwSetMouseButtonCallback(window->getNativeWindow(), mouseButtonCallback);
    glfwSetScrollCallback(window->getNativeWindow(), scrollCallback);
    glfwSetFramebufferSizeCallback(window->getNativeWindow(), framebufferSizeCallback);
}

namespace {
struct SoundEngineSlot {
    audio::SoundEngine* engine = nullptr;
    // Set once an engine was asked for: a device that failed to open is not retried
    // (nor warned about again) until the slot is released.
    bool opened = false;
};

SoundEngineSlot& soundEngineSlot() {
    static SoundEngineSlot slot;
    return slot;
}
} // namespace

audio::SoundEngine*& Application::getSoundEngine() {
    SoundEngineSlot& slot = soundEngineSlot();
    if (!slot.opened) {
        slot.engine = audio::SoundEngine::create();
        slot.opened = true;
    }
    return slot.engine;
}

void Application::releaseSoundEngine() {
    SoundEngineSlot& slot = soundEngineSlot();
    if (slot.engine) {
        slot.engine->drop();
    }
    slot.engine = nullptr;
    slot.opened = false;
}

void Application::setActiveScene(std::shared_ptr<LayerBase> layer) {
    if (!layer) {
        log::warn("The given Scene was null!");
        return;
    }
    activeScene = std::move(layer);
    host.setLayer(activeScene);
    if (!activeScene->attached) {
        activeScene->onAttach(window);
        sceneStartTime = glfwGetTime();
        host.useLiveClock(sceneStartTime);
    }
}

void Application::run() {
    if (running) {
        return;
    }
    log::info("Running Application!");
    running = true;

    if (window) {
        FrameCounter counter(glfwGetTime());
        while (!window->shouldClose()) {
            const double now = glfwGetTime();
            counter.tick(now);
            framesPerSecond = counter.framesPerSecond();

            window->pollEvents();
            window->setTitle(frameStatsText(framesPerSecond, window->getTime() - sceneStartTime));

            if (!activeScene) {
                log::warn("No active scene!");
            } else {
                host.step(host.liveTime(now)); // an unattached scene gets no frame calls
            }
            window->swapBuffers();
        }
    }

    log::info("Closing Application");
    onShutdown();
    // The scene's GL objects are released here, while the context still exists,
    // rather than after the windowing library has torn the context down.
    activeScene.reset();
    host.setLayer(nullptr);
    releaseSoundEngine();
    if (window && window->getNativeWindow()) {
        glfwTerminate();
    }
    running = false;
    log::info("Application Closed");
}

namespace {
Application* applicationOf(GLFWwindow* window) {
    return static_cast<Application*>(glfwGetWindowUserPointer(window));
}
} // namespace

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (auto& layer = applicationOf(window)->getActiveScene()) {
        layer->onKey(key, scancode, action, mods);
    }
}

void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods) {
    if (auto& layer = applicationOf(window)->getActiveScene()) {
        layer->onMouseButton(button, action, mods);
    }
}

void scrollCallback(GLFWwindow* window, double xOffset, double yOffset) {
    if (auto& layer = applicationOf(window)->getActiveScene()) {
        layer->onScroll(xOffset, yOffset);
    }
}

void framebufferSizeCallback(GLFWwindow* window, int width, int height) {
    if (auto& layer = applicationOf(window)->getActiveScene()) {
        layer->onResize(width, height);
    }
}

} // namespace ev::app
