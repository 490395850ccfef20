// Ember Vale Studio: the demo's scene in a normal window, driven on the capture's
// fixed steps by a transport (so that its frame at t is the capture's frame at t),
// with the soundtrack following, shader and settings hot reload, a model and
// texture reload, buffer views with a pixel probe, per-pass costs, a free camera,
// screenshots and the camera path's keys to edit and save, all under a Dear ImGui
// interface.
#pragma once

#include "BufferInspector.h"
#include "CostPanel.h"
#include "DrawScale.h"
#include "FileWatcher.h"
#include "FlyCamera.h"
#include "KeyLanes.h"
#include "KeyPanel.h"
#include "PassTimer.h"
#include "PathEditor.h"
#include "ShaderReloader.h"
#include "SoundFollower.h"
#include "StudioOptions.h"
#include "TimelineMarks.h"
#include "TimelineStrip.h"
#include "Transport.h"
#include "Waveform.h"
#include "app/AssetRoot.h"

#include <memory>
#include <string>

struct GLFWwindow;
class EmberValeScene;
namespace ev::app {
class SceneHost;
class Window;
} // namespace ev::app

namespace ev::studio {

class Studio {
public:
    explicit Studio(const StudioOptions& options);
    ~Studio();
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // Window, context, interface and scene; false with `error` set when there is nothing to show.
    bool start(std::string& error);
    // Frames until the window is closed.
    void run();
    // One frame; without the interface only the scene is stepped, drawn and shown
    // (benchmarks compare the two).
    void frame(bool withInterface = true);

    // F5: the models and every texture read again from their files.
    void reloadModelsAndTextures();

    const Transport& getTransport() const { return *transport; }
    const SoundFollower& getSound() const { return *sound; }
    DrawScale& getDrawScale() { return drawScale; }
    // The divisor of the window's size the last frame was drawn at.
    int getDrawDivisor() const { return drawDivisor; }
    Transport& getTransport() { return *transport; }
    // The scene being shown (null before start).
    const std::shared_ptr<EmberValeScene>& getScene() const { return scene; }

private:
    void startInterface();
    void attachScene();
    void startTools();
    void startPathEditing();

    static Studio& of(GLFWwindow* window);
    static void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    static void scrollCallback(GLFWwindow* window, double x, double y);
    static void framebufferSizeCallback(GLFWwindow* window, int width, int height);
    void onKey(int key, int action, int mods);
    void onTransportKey(int key, int mods);
    bool onPathKey(int key, int mods);
    void keyAtPlayHead();
    void pathChanged();

    void chooseDrawSize(double wall);
    void drawSizeControl();
    void renderScene();
    void pollFiles(double wall);
    void reloadSettings();
    void toggleFlyCamera();
    void moveFlyCamera(double seconds);
    void copyPose();
    void takeScreenshot(bool withInterface);
    void drawInterface();
    void drawErrorPanel();
    void drawViewPanel();
    void updateTitle();
    double stepTime() const;
    int letterbox() const;

    StudioOptions options;
    app::AssetRoot assets;
    std::string settingsPath;
    std::string soundtrackPath;
    std::string shotFolder; // out/shots under the working directory at start
    std::shared_ptr<app::Window> window;
    std::shared_ptr<EmberValeScene> scene;
    std::unique_ptr<app::SceneHost> host;
    std::unique_ptr<TimelineMarks> marks;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<SoundFollower> sound;
    Waveform waveform;
    std::unique_ptr<TimelineStrip> strip;
    std::unique_ptr<PathEditor> editor;
    std::unique_ptr<KeyLanes> lanes;
    std::unique_ptr<KeyPanel> keyPanel;
    std::unique_ptr<ShaderReloader> reloader;
    FileWatcher watcher;
    std::unique_ptr<BufferInspector> inspector;
    std::unique_ptr<PassTimer> timer;
    CostPanel cost;
    FlyCamera fly;
    bool flying = false;
    bool wasFlying = false;
    bool shotRequested = false;
    bool interfaceShotRequested = false;
    bool interfaceStarted = false;
    bool soundOpened = false;
    bool timing = false;
    // The scene is drawn at 1 / drawDivisor of the window's size per axis, into targets of
    // drawWidth × drawHeight.
    DrawScale drawScale;
    int drawDivisor = 1;
    int drawWidth = 0;
    int drawHeight = 0;
    double lastWall = 0.0;
    double lastPoll = 0.0;
    double lastCursorX = 0.0;
    double lastCursorY = 0.0;
};

} // namespace ev::studio
