// Ember Vale Studio: set-up, the frame, input and the interface's panels.
#include "Studio.h"

#include "ReplacedModels.h"
#include "Screenshot.h"
#include "app/Application.h"
#include "app/Log.h"
#include "app/SceneHost.h"
#include "app/Window.h"
#include "audio/SoundEngine.h"
#include "demo/EmberValeScene.h"
#include "graphics/DrawStats.h"
#include "score/EmberValeScore.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>

namespace ev::studio {

namespace {
namespace fs = std::filesystem;

constexpr const char* kTitle = "Ember Vale Studio";
// Saves are seen at once through inotify; a look at every watched file is taken this often.
constexpr double kFilePollSeconds = 1.0;
// Scene time moves in steps of 1/30 s; the picture is drawn for a step, not for the transport's
// exact time.
constexpr double kFps = 30.0;            // the capture's clock
constexpr double kShortestPiece = 100.0; // the camera's last key, should the soundtrack be missing
// The error panel's title bar: one colour nothing else on screen uses, so that it is easy to spot.
const ImVec4 kErrorTitle(200.0f / 255.0f, 16.0f / 255.0f, 32.0f / 255.0f, 1.0f);
} // namespace

// The screenshot folder is made absolute here, so it stays where the studio was started even if
// the working directory changes later.
Studio::Studio(const StudioOptions& options)
    : options(options), assets(options.assets), settingsPath(assets.path("settings.ini")),
      soundtrackPath(assets.path("audio/ember_vale.wav")), shotFolder(fs::absolute("out/shots").string()) {}

Studio::~Studio() {
    // start() can fail before the interface exists, and then there is nothing of it to shut down.
    // It goes first because its back ends still need the window and the GL context.
    if (interfaceStarted) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    // GL objects go while the context exists; then the window, the library and the sound.
    inspector.reset();
    timer.reset();
    reloader.reset();
    host.reset();
    scene.reset();
    window.reset();
    glfwTerminate();
    if (soundOpened) { // never asked for, asking now would open a device just to close it
        app::Application::releaseSoundEngine();
    }
}

// Returns false with `error` set at the first step that fails. What was made until then stays for
// the destructor, whose flags and empty pointers allow for a start that stopped halfway.
bool Studio::start(std::string& error) {
    if (!fs::is_directory(assets.folder())) {
        error = "no asset folder at " + assets.folder();
        return false;
    }
    // The scene starts its soundtrack through the process-wide engine, as the demo does.
    app::Application::getSoundEngine();
    soundOpened = true;
    app::WindowOptions windowed;
    windowed.fullscreen = false;
    window = std::make_shared<app::Window>(options.width, options.height, kTitle, windowed);
    if (!window->hasContext()) {
        error = "no OpenGL 4.5 core context (is the display usable?)";
        return false;
    }
    // Set before the callbacks, which find their Studio through this pointer.
    glfwSetWindowUserPointer(window->getNativeWindow(), this);
    glfwSetKeyCallback(window->getNativeWindow(), keyCallback);
    glfwSetScrollCallback(window->getNativeWindow(), scrollCallback);
    glfwSetFramebufferSizeCallback(window->getNativeWindow(), framebufferSizeCallback);
    attachScene();
    if (!scene->attached) {
        error = "the scene could not be set up";
        return false;
    }
    // The targets start at the window's size, so chooseDrawSize makes new ones only once the
    // divisor asks for another size.
    drawWidth = window->getWidth();
    drawHeight = window->getHeight();
    drawScale.pin(options.drawDivisor);
    startTools();
    startInterface(); // after our callbacks: the interface's callbacks pass events on to them
    updateTitle();
    return true;
}

// Creates the host and the scene and ties them together. It needs the window and its context, and
// startTools relies on the scene it leaves behind.
void Studio::attachScene() {
    // On the capture's clock from before the attach, so that the scene sees step 0's time.
    host = std::make_unique<app::SceneHost>(window, app::StepGrid(kFps));
    scene = std::make_shared<EmberValeScene>(assets);
    // The scene starts the soundtrack from 0 as it attaches; the studio plays its own copy,
    // in step with the transport, so the scene's is never heard.
    audio::SoundEngine* engine = app::Application::getSoundEngine();
    if (engine) {
        engine->setAllSoundsPaused(true);
    }
    scene->onAttach(window);
    if (engine) {
        // Stopped before the pause is lifted; the other way round, the scene's copy could sound
        // for a moment. The lift leaves the engine ready for the sound that startTools opens.
        engine->stopAllSounds();
        engine->setAllSoundsPaused(false);
    }
    host->setLayer(scene);
    host->setRewind([this] { scene->rewind(); });
    // Passes reach the timer only in frames that are being timed, which renderScene brackets with
    // beginFrame and endFrame.
    scene->setPassObserver([this](const char* pass) {
        if (timing) {
            timer->passDone(pass);
        }
    });
}

// The order follows the dependencies: the waveform and the sound give the length, the marks need
// the length, and the transport, the strip and the path editor are built on the marks.
void Studio::startTools() {
    std::string error;
    waveform = Waveform::load(soundtrackPath, error);
    if (waveform.empty()) {
        log::warn("No waveform for the timeline: ", error);
    }
    sound = std::make_unique<SoundFollower>(app::Application::getSoundEngine(), soundtrackPath);
    // The longest of the three wins. Without a soundtrack both lengths are 0 and the timeline is
    // 100 s; a soundtrack of 130 s makes it 130 s.
    const double length = std::max(kShortestPiece, std::max(waveform.getSeconds(), sound->getLength()));
    marks = std::make_unique<TimelineMarks>(
        TimelineMarks::forDemo(synth::EmberValeScore::score(), *scene->getCamera(), length));
    // The transport and the first frame's elapsed time count from this same instant, so the time
    // spent loading does not appear as a leap.
    lastWall = glfwGetTime();
    transport = std::make_unique<Transport>(*marks, options.at, !options.paused, lastWall);
    strip = std::make_unique<TimelineStrip>(*marks, waveform);
    startPathEditing();

    std::vector<ShaderReloader::Program> programs = scene->getPrograms();
    // The bloom's two programs are added to the scene's list so that saving their files reloads
    // them too.
    programs.push_back(scene->getBloom()->getDownsampleProgram());
    programs.push_back(scene->getBloom()->getUpsampleProgram());
    reloader = std::make_unique<ShaderReloader>(programs);
    for (const std::string& file : reloader->files()) {
        watcher.watch(file);
    }
    // The settings share one watcher with the shader files; pollFiles tells them apart by
    // comparing the path, so the same string must be used in both places.
    watcher.watch(settingsPath);
    inspector = std::make_unique<BufferInspector>(*scene);
    timer = std::make_unique<PassTimer>();
}

void Studio::startInterface() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // the layout is not saved into the working directory
    ImGui::StyleColorsDark();
    ImGui_ImplGlfw_InitForOpenGL(window->getNativeWindow(), true);
    ImGui_ImplOpenGL3_Init("#version 450 core");
    // Until this is set there is no ImGui context, so the input handlers test it before they ask
    // ImGui whether it wants the mouse or the keyboard.
    interfaceStarted = true;
}

void Studio::run() {
    while (!window->shouldClose()) {
        frame(true);
    }
    log::info("Studio closed");
}

// One pass of the loop: events, then files, sound and draw size, then the picture, the interface
// and the swap. Everything that can change the time or the scene comes before renderScene, so the
// picture shows it in the same frame.
void Studio::frame(bool withInterface) {
    const auto start = std::chrono::steady_clock::now();
    const double wall = glfwGetTime();
    transport->beginFrame(wall); // changes made while events are handled act at this instant
    window->pollEvents();
    // Uses the time since the last frame, so it must run before lastWall is overwritten.
    moveFlyCamera(wall - lastWall);
    lastWall = wall;
    pollFiles(wall);
    // After the events, so that a seek made in this frame moves the music at once; before the
    // drawing, because the music may also move the transport's time.
    sound->follow(*transport);
    chooseDrawSize(wall);

    timing = withInterface && timer->timesNextFrame();
    renderScene();
    inspector->overlay(window->getWidth(), window->getHeight(), letterbox());
    // Read here, the back buffer holds the picture without the interface; the shot with the
    // interface waits until the panels are drawn.
    if (shotRequested) {
        takeScreenshot(false);
    }
    if (withInterface) {
        drawInterface();
        if (interfaceShotRequested) {
            takeScreenshot(true);
        }
    }
    updateTitle();
    window->swapBuffers();
    // Taken after the swap, so any wait for the display counts as part of the frame.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cost.addFrame(seconds * 1000.0, graphics::DrawStats::drawCalls(), graphics::DrawStats::triangles());
    // Closes the loop: what this divisor cost is what the scale has to go by when chooseDrawSize
    // asks for the next one.
    drawScale.frameTook(drawDivisor, seconds, wall);
}

// Smaller while the picture moves, the window's size when it stands (DrawScale); the
// targets are made anew only when the size changes.
void Studio::chooseDrawSize(double wall) {
    drawScale.noteSeeks(transport->getJumps(), transport->time(), wall);
    drawDivisor = drawScale.next(transport->isPlaying(), wall);
    const int width = DrawScale::extent(window->getWidth(), drawDivisor);
    const int height = DrawScale::extent(window->getHeight(), drawDivisor);
    if (width != drawWidth || height != drawHeight) {
        scene->resizeTargets(width, height);
        drawWidth = width;
        drawHeight = height;
    }
}

// The time of the picture on screen. At 30 steps a second, a transport at 1.05 s lies between
// steps 31 and 32, so this gives step 31's time, about 1.033 s. Poses are evaluated here so that
// they match what is seen.
double Studio::stepTime() const {
    return host->grid().timeOf(host->grid().stepAtOrBefore(transport->time()));
}

int Studio::letterbox() const {
    return static_cast<int>(scene->getLetterboxHeight());
}

// The step at or before the transport's time, as the capture picks it: every step up to it
// updated, then drawn (from the free camera when it is on).
void Studio::renderScene() {
    // Zeroed before the scene draws; frame() reads the totals after the swap as this frame's own.
    graphics::DrawStats::reset();
    const long step = host->grid().stepAtOrBefore(transport->time());
    host->advanceTo(step, false);
    // Set after the steps have run, so that their updates cannot put the camera back on the path
    // before the picture is drawn.
    if (flying) {
        scene->getCamera()->setPose(fly.getPosition(), fly.getRotation());
    } else if (wasFlying) {
        // While paused, the step stays the same and no update would follow, so the camera is put
        // back by hand in the first frame after flying.
        scene->getCamera()->update(host->grid().timeOf(step)); // back to the path's pose
    }
    wasFlying = flying;
    if (timing) {
        timer->beginFrame();
    }
    // The updates are done by advanceTo; running them again here would move the scene on twice.
    host->step(host->grid().timeOf(step), app::SceneHost::Calls::RenderOnly);
    if (timing) {
        timer->endFrame();
    }
}

// Asks the watcher in every frame, and once a second has it look at every file, in case a notice
// did not arrive.
void Studio::pollFiles(double wall) {
    const bool everything = wall - lastPoll >= kFilePollSeconds;
    if (everything) {
        lastPoll = wall;
    }
    // Gathered first and rebuilt together, so that a program whose vertex and fragment files were
    // both saved is compiled once, with both changes in.
    std::set<std::string> shaders;
    for (const std::string& file : watcher.changed(everything)) {
        if (file == settingsPath) {
            reloadSettings();
        } else {
            shaders.insert(file);
        }
    }
    if (!shaders.empty()) {
        reloader->rebuild(shaders);
    }
}

// When the file does not load, the inspector is left as it is and nothing is logged.
void Studio::reloadSettings() {
    if (scene->getSettings().load(settingsPath)) {
        inspector->showSceneOutput();
        log::info("Settings reloaded from ", settingsPath);
    }
}

void Studio::reloadModelsAndTextures() {
    // The old models are held across the reload because release() finds their GL objects through
    // their meshes. They are deleted only after the scene has new ones, and moved in so that this
    // list keeps no reference that would make their textures look shared.
    std::vector<std::shared_ptr<graphics::Model>> replaced = scene->getModels();
    scene->reloadModelsAndTextures();
    ReplacedModels::release(std::move(replaced));
    // Decoding the images and importing the models take tens of megabytes for a moment; given
    // back to the system, so that the resident size stays what the studio holds.
    malloc_trim(0);
    log::info("Models and textures reloaded");
}

// ---------------------------------------------------------------------------------------------
// Input

Studio& Studio::of(GLFWwindow* window) {
    // GLFW's callbacks are plain functions without an object; the window's user pointer, set in
    // start(), leads back to the Studio.
    return *static_cast<Studio*>(glfwGetWindowUserPointer(window));
}

void Studio::keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    (void)scancode;
    of(window).onKey(key, action, mods);
}

void Studio::scrollCallback(GLFWwindow* window, double x, double y) {
    (void)x;
    Studio& studio = of(window);
    // The wheel belongs to the interface while the pointer is over it, and does nothing here when
    // the free camera is off.
    if (studio.flying && !(studio.interfaceStarted && ImGui::GetIO().WantCaptureMouse)) {
        studio.fly.scroll(y);
    }
}

void Studio::framebufferSizeCallback(GLFWwindow* window, int width, int height) {
    Studio& studio = of(window);
    studio.scene->onResize(width, height);
    // A minimised window can report 0 by 0; the last real size is then kept.
    if (width > 0 && height > 0) {
        studio.drawWidth = width; // the next frame sizes the targets for its divisor again
        studio.drawHeight = height;
    }
}

// Presses are offered to the path editor first, then to the studio's own keys, and what is left
// goes to the transport. Nothing is handled while a text field has the keyboard, so typing a "k"
// there adds no key.
void Studio::onKey(int key, int action, int mods) {
    if (action == GLFW_RELEASE || (interfaceStarted && ImGui::GetIO().WantTextInput)) {
        return;
    }
    // Holding an arrow keeps stepping. Other keys act once per press; a held space bar would
    // otherwise switch between play and pause over and over.
    const bool repeatable = key == GLFW_KEY_LEFT || key == GLFW_KEY_RIGHT;
    if (action == GLFW_REPEAT && !repeatable) {
        return;
    }
    if (onPathKey(key, mods)) {
        return;
    }
    switch (key) {
    case GLFW_KEY_TAB:
        toggleFlyCamera();
        break;
    case GLFW_KEY_C:
        copyPose();
        break;
    case GLFW_KEY_F5:
        reloadModelsAndTextures();
        break;
    case GLFW_KEY_F12:
        // With Ctrl the window as it looks, interface and all (for documentation).
        ((mods & GLFW_MOD_CONTROL) ? interfaceShotRequested : shotRequested) = true;
        break;
    default:
        onTransportKey(key, mods);
        break;
    }
}

// Arrows move by beats, or by single frames with Shift. The remaining keys ignore the modifiers.
void Studio::onTransportKey(int key, int mods) {
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    switch (key) {
    case GLFW_KEY_SPACE:
        transport->togglePlay();
        break;
    case GLFW_KEY_RIGHT:
        shift ? transport->nextFrame() : transport->nextBeat();
        break;
    case GLFW_KEY_LEFT:
        shift ? transport->previousFrame() : transport->previousBeat();
        break;
    case GLFW_KEY_HOME:
        transport->toStart();
        break;
    case GLFW_KEY_END:
        transport->toEnd();
        break;
    case GLFW_KEY_I:
        transport->setLoopIn();
        break;
    case GLFW_KEY_O:
        transport->setLoopOut();
        break;
    case GLFW_KEY_L:
        transport->clearLoop();
        break;
    default:
        break;
    }
}

void Studio::toggleFlyCamera() {
    flying = !flying;
    if (flying) {
        // The free camera starts from the path's pose at the drawn step, so the view does not jump
        // when it is switched on. Switching off needs nothing here: renderScene sees the change
        // through wasFlying.
        const double t = stepTime();
        fly.startAt(scene->getCamera()->getPositionAnimation()->evaluate(t),
                    scene->getCamera()->getRotationAnimation()->evaluate(t));
    }
    log::info(flying ? "Free camera on" : "Free camera off: back on the camera path");
}

void Studio::moveFlyCamera(double seconds) {
    if (!flying) {
        return;
    }
    GLFWwindow* handle = window->getNativeWindow();
    // Held keys count as 1 and others as 0, so each axis is a difference: W alone gives 1, S alone
    // -1, and both together cancel out.
    const auto held = [handle](int key) {
        return glfwGetKey(handle, key) == GLFW_PRESS ? 1.0f : 0.0f;
    };
    const bool typing = interfaceStarted && ImGui::GetIO().WantTextInput;
    if (!typing) {
        // The elapsed time is capped at a quarter of a second: after a reload that took 2 s, a
        // held key moves the camera by 0.25 s of flight and not by a leap.
        fly.move(held(GLFW_KEY_W) - held(GLFW_KEY_S), held(GLFW_KEY_D) - held(GLFW_KEY_A),
                 held(GLFW_KEY_E) - held(GLFW_KEY_Q), std::min(seconds, 0.25));
    }
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(handle, &x, &y);
    const bool dragging = glfwGetMouseButton(handle, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS &&
                          !(interfaceStarted && ImGui::GetIO().WantCaptureMouse);
    if (dragging) {
        fly.turn(x - lastCursorX, y - lastCursorY);
    }
    // Kept in every flying frame, dragging or not, so that a drag turns the view from where the
    // button went down and not from where the last drag ended.
    lastCursorX = x;
    lastCursorY = y;
}

// Takes the free camera's pose when flying, else the path's at the drawn step. A temporary
// FlyCamera writes the lines, so both cases come out in the same form and the real free camera is
// not moved.
void Studio::copyPose() {
    glm::vec3 position = fly.getPosition();
    glm::vec3 rotation = fly.getRotation();
    if (!flying) {
        position = scene->getCamera()->getPositionAnimation()->evaluate(stepTime());
        rotation = scene->getCamera()->getRotationAnimation()->evaluate(stepTime());
    }
    FlyCamera pose;
    pose.startAt(position, rotation);
    const std::string lines = pose.keyLines(transport->time());
    glfwSetClipboardString(window->getNativeWindow(), lines.c_str());
    log::info("Camera key copied to the clipboard:");
    for (size_t start = 0; start < lines.size();) {
        // Without a final newline, find returns npos; the minimum turns that into the text's end,
        // and the next start lies past it and ends the loop.
        const size_t end = std::min(lines.find('\n', start), lines.size());
        log::info(lines.substr(start, end - start));
        start = end + 1;
    }
}

// The request is cleared before writing, so a shot that fails is reported once and not tried again
// in every frame. The "-studio" ending keeps the two kinds apart when both are taken at the same
// time.
void Studio::takeScreenshot(bool withInterface) {
    (withInterface ? interfaceShotRequested : shotRequested) = false;
    const std::string path =
        shotFolder + "/" + Screenshot::nameFor(transport->time()) + (withInterface ? "-studio.png" : ".png");
    std::string error;
    if (Screenshot::write(path, window->getWidth(), window->getHeight(), error)) {
        log::info("Screenshot written to ", path);
    } else {
        log::error("Screenshot failed: ", error);
    }
}

// ---------------------------------------------------------------------------------------------
// Camera path

void Studio::startPathEditing() {
    // The editor calls pathChanged after each change of the keys. The lanes and the key panel
    // refer to the editor, so it is made first; the strip gets a bare pointer to the lanes, which
    // the Studio keeps.
    editor = std::make_unique<PathEditor>(*scene->getCamera(), CameraPathSource::pathIn(options.source),
                                          [this] { pathChanged(); });
    lanes = std::make_unique<KeyLanes>(*editor, *marks);
    strip->setLanes(lanes.get());
    keyPanel = std::make_unique<KeyPanel>(*editor, [this] { keyAtPlayHead(); });
}

// True means the key is used up, even if the editor had nothing to delete, undo or save. Z and S
// without Ctrl return false, and so does K with it, and onKey goes on with them.
bool Studio::onPathKey(int key, int mods) {
    const bool control = (mods & GLFW_MOD_CONTROL) != 0;
    if (key == GLFW_KEY_K && !control) {
        keyAtPlayHead();
    } else if (key == GLFW_KEY_DELETE) {
        editor->removeSelected();
    } else if (key == GLFW_KEY_Z && control) {
        (mods & GLFW_MOD_SHIFT) ? editor->redo() : editor->undo();
    } else if (key == GLFW_KEY_S && control) {
        editor->save();
    } else {
        return false;
    }
    return true;
}

// Keys from the camera as it is drawn: the free camera's pose when flying, else the path's.
void Studio::keyAtPlayHead() {
    const graphics::PerspectiveCamera& camera = *scene->getCamera();
    const double drawn = stepTime();
    PathEditor::Pose pose;
    pose.position = flying ? fly.getPosition() : camera.getPositionAnimation()->evaluate(drawn);
    pose.rotation = flying ? fly.getRotation() : camera.getRotationAnimation()->evaluate(drawn);
    // The free camera has only a position and a rotation, so the field of view comes from the path
    // even while flying.
    pose.fieldOfView = camera.getFovAnimation()->evaluate(drawn);
    editor->addKeys(transport->time(), pose);
}

// The scene replays its steps from the start with the new tracks, as the capture of a
// rebuilt demo would, and the timeline shows the cuts where they now are.
void Studio::pathChanged() {
    // The scene and the host's clock must go back together. The next renderScene then runs every
    // step up to the play head again: at 60 s that is about 1800 steps for one change of a key.
    scene->rewind();
    host->useFixedClock(host->grid());
    marks->updateCuts(*scene->getCamera());
}

// ---------------------------------------------------------------------------------------------
// Interface

void Studio::drawInterface() {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window->getNativeWindow(), &x, &y);
    // The pixel under the pointer is probed only when no panel has the mouse.
    if (!ImGui::GetIO().WantCaptureMouse) {
        inspector->probe(x, y, window->getWidth(), window->getHeight(), letterbox());
    }
    // Drawn before the key panel, which is placed by the height the strip has.
    strip->draw(*transport, window->getWidth(), window->getHeight());
    keyPanel->draw(static_cast<float>(window->getHeight()) - strip->height());
    cost.draw(*timer);
    drawViewPanel();
    inspector->drawThumbnails();
    drawErrorPanel();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Shown while any program's last rebuild failed; it goes away by itself once each of them has been
// rebuilt well.
void Studio::drawErrorPanel() {
    const auto& errors = reloader->getErrors();
    if (errors.empty()) {
        return;
    }
    // The title bar has a colour of its own for each state, so all three are set. The count given
    // to PopStyleColor must match these pushes.
    ImGui::PushStyleColor(ImGuiCol_TitleBg, kErrorTitle);
    ImGui::PushStyleColor(ImGuiCol_TitleBgActive, kErrorTitle);
    ImGui::PushStyleColor(ImGuiCol_TitleBgCollapsed, kErrorTitle);
    // The pivot of 0.5 centres the panel: in a window 1280 wide it is 1024 wide and starts at 128.
    // The height of 0 below lets it fit its lines.
    ImGui::SetNextWindowPos(ImVec2(window->getWidth() * 0.5f, 40.0f), ImGuiCond_Always, ImVec2(0.5f, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(window->getWidth() * 0.8f, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.9f);
    if (ImGui::Begin("Shader errors: the last good programs keep running", nullptr,
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse)) {
        for (const auto& [program, lines] : errors) {
            ImGui::TextColored(ImVec4(1.0f, 0.6f, 0.6f, 1.0f), "%s", program.c_str());
            for (const std::string& line : lines) {
                // Passed through "%s" because a driver's log or a path may contain a percent sign,
                // which would be read as a format.
                ImGui::TextWrapped("%s", line.c_str());
            }
        }
    }
    // ImGui wants an End for every Begin, even when Begin returned false, so it stands outside the
    // condition.
    ImGui::End();
    ImGui::PopStyleColor(3);
}

void Studio::drawViewPanel() {
    // The 390 are the panel's width of 380 and a margin of 10. Set on first use only, so the panel
    // can be moved; as no layout is saved, it is back here at the next start.
    ImGui::SetNextWindowPos(ImVec2(static_cast<float>(window->getWidth()) - 390.0f, 10.0f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 190), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("View")) {
        inspector->drawPanel();
        ImGui::Separator();
        if (ImGui::Checkbox("free camera (Tab)", &flying)) {
            // The checkbox has already flipped the flag. It is flipped back so that
            // toggleFlyCamera makes the change itself and also sets the starting pose: off, on by
            // the click, off here, on again in the call.
            flying = !flying;
            toggleFlyCamera();
        }
        const glm::vec3& p = flying ? fly.getPosition() : glm::vec3(0.0f);
        if (flying) {
            ImGui::Text("at %.1f %.1f %.1f, speed %.0f", p.x, p.y, p.z, fly.getSpeed());
        }
        if (ImGui::Button("copy camera key (C)")) {
            copyPose();
        }
        ImGui::SameLine();
        if (ImGui::Button("reload models (F5)")) {
            reloadModelsAndTextures();
        }
        ImGui::SameLine();
        if (ImGui::Button("shot (F12)")) {
            shotRequested = true; // taken next frame, before the interface is drawn
        }
        drawSizeControl();
    }
    ImGui::End();
}

// The size drawn while playing or scrubbing: measured, or pinned to a fraction of the window.
void Studio::drawSizeControl() {
    // The index is the divisor, with 0 for automatic: "1/3" is entry 3 and pins 3. The entries
    // must keep this order.
    static const char* const kChoices[] = {"auto", "full", "1/2", "1/3", "1/4"};
    const std::optional<int> pinned = drawScale.getPinned();
    int choice = pinned ? *pinned : 0;
    ImGui::SetNextItemWidth(80.0f);
    if (ImGui::Combo("size while moving", &choice, kChoices, IM_ARRAYSIZE(kChoices))) {
        drawScale.pin(choice == 0 ? std::nullopt : std::optional<int>(choice));
    }
    ImGui::SameLine();
    ImGui::Text("drawn at %dx%d", drawWidth, drawHeight);
}

// Runs in every frame and gives, for example, "t = 12.500 s | playing | 640x360 pinned". The size
// is the one drawn, which may be smaller than the window; text too long for the buffer is cut off.
void Studio::updateTitle() {
    char suffix[128];
    std::snprintf(suffix, sizeof suffix, "t = %.3f s | %s | %dx%d%s", transport->time(),
                  transport->isPlaying() ? "playing" : "paused", drawWidth, drawHeight,
                  drawScale.getPinned() ? " pinned" : "");
    window->setTitle(suffix);
}

} // namespace ev::studio
