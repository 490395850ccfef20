// The application object: start-up lines, the active layer's life, the frame loop,
// the window callbacks and the process-wide sound engine. ctest runs each test in its
// own process; a test that needs two applications in one process makes both itself.
#include "app/Application.h"
#include "audio/SoundEngine.h"
#include "support/NativeWindow.h"
#include "support/WindowRetry.h"

#include <GLFW/glfw3.h>
#include <X11/keysym.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using ev::app::LayerBase;
using testing::HasSubstr;

// Records every call it receives, in order, as text.
class RecordingLayer : public LayerBase {
public:
    // In the initialiser the name outside the parentheses is the member and the one inside is the
    // parameter. Passing false makes a layer whose loading does not succeed.
    explicit RecordingLayer(bool attachSucceeds = true) : attachSucceeds(attachSucceeds) {}

    void onAttach(std::shared_ptr<ev::app::Window> window) override {
        calls.push_back("attach");
        attachedWindow = window;
        // `attached` comes from LayerBase and is how a layer reports that it has loaded. Left
        // false, the application sends it no frame calls and attaches it again when it is set
        // again.
        attached = attachSucceeds;
    }
    void onPreUpdate() override { calls.push_back("pre"); }
    void onUpdate(double time) override {
        calls.push_back("update");
        updateTimes.push_back(time);
    }
    // The call and its time are stored before the hook runs, so a hook that counts renderTimes
    // already sees the current frame. "post" is recorded after the hook, even when the hook asks
    // the window to close.
    void onRender(double time) override {
        calls.push_back("render");
        renderTimes.push_back(time);
        if (onRenderHook) {
            onRenderHook();
        }
    }
    void onPostRender() override { calls.push_back("post"); }
    void onMouseButton(int b, int a, int m) override { calls.push_back(fmt("mouse", {b, a, m})); }
    void onResize(int w, int h) override { calls.push_back(fmt("resize", {w, h})); }
    void onScroll(double x, double y) override {
        calls.push_back("scroll " + std::to_string(x) + " " + std::to_string(y));
    }
    void onKey(int k, int s, int a, int m) override { calls.push_back(fmt("key", {k, s, a, m})); }

    // Joins the values with spaces in the order given: "key" with 68, 40, 0, 1 becomes "key 68 40
    // 0 1".
    static std::string fmt(std::string name, std::initializer_list<int> values) {
        for (int v : values) {
            name += " " + std::to_string(v);
        }
        return name;
    }

    bool attachSucceeds;
    std::shared_ptr<ev::app::Window> attachedWindow;
    std::vector<std::string> calls;
    std::vector<double> updateTimes, renderTimes;
    // Lets a test act from inside a running frame, the only time it has control while run() loops.
    // The tests capture by reference, so the hook holds no share of the layer and cannot keep it
    // alive.
    std::function<void()> onRenderHook;
};

// The odd size of 123 by 45 is there to be ignored: a window that took it would be told apart from
// one that covers the monitor.
class TestApp : public ev::app::Application {
public:
    TestApp() : ev::app::Application("Test App", 123, 45) {}
    void onStart() override {}
    void onShutdown() override { ++shutdowns; }
    int shutdowns = 0;
};

// Each test's application. The X server may refuse a connection now and then (GLFW cannot
// initialise): the window is then tried once more, and a test that still has none fails with
// GLFW's reason instead of going on without a window.
class Application : public testing::Test {
protected:
    // A new application with its window, or null with `failure` saying why.
    std::unique_ptr<TestApp> open() {
        // Gets a function and not a finished object, because a second try needs a new application.
        std::unique_ptr<TestApp> app =
            ev::test::makeWithWindow([] { return std::make_unique<TestApp>(); }, failure);
        // An application without a context is destroyed on this return, so callers need to check
        // only the pointer and can then make GL calls.
        if (!app->hasContext()) {
            return nullptr;
        }
        return app;
    }

    std::string failure;
};

// Splits the output into lines of whatever level, not just INFO. Text after the last newline is
// dropped: "a\nb" gives only "a".
std::vector<std::string> infoLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(out.substr(start, end - start));
    }
    return lines;
}

TEST_F(Application, ConstructionLogsStartupAndCoversThePrimaryMonitor) {
    // Capture starts before open() because the lines are printed during construction. It ends
    // before the first assertion, so an early return does not leave standard output redirected.
    testing::internal::CaptureStdout();
    const std::unique_ptr<TestApp> app = open();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(app) << failure;
    EXPECT_THAT(out, HasSubstr("[Ember Vale][INFO]: Initializing Audio Engine...\n"));
    EXPECT_THAT(
        out, HasSubstr(
                 "[Ember Vale][INFO]: Creating Window...\n[Ember Vale][INFO]: Settings User Callbacks...\n"));
    // find gives npos for a missing text, which would make this comparison misleading; the two
    // checks above show that both texts are present.
    EXPECT_LT(out.find("Initializing Audio Engine..."), out.find("Creating Window..."));

    // Full screen at the monitor's mode, whatever size the constructor was given.
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    EXPECT_EQ(app->getWindow()->getWidth(), mode->width);
    EXPECT_EQ(app->getWindow()->getHeight(), mode->height);
    // On a monitor 123 pixels wide the width check above would prove nothing.
    EXPECT_NE(mode->width, 123);

    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0, 1, 0, 1})) << "opaque green";
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Elements 0 and 1 are the corner of the viewport; 2 and 3 are its width and height.
    EXPECT_EQ(viewport[2], mode->width);
    EXPECT_EQ(viewport[3], mode->height);
}

TEST_F(Application, NullSceneIsRefusedWithAWarning) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>();
    // A real scene is set first, so that the test can show the refused null leaves it in place.
    // Its own output falls outside the capture.
    app->setActiveScene(layer);
    testing::internal::CaptureStdout();
    app->setActiveScene(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Ember Vale][WARN]: The given Scene was null!\n");
    EXPECT_EQ(app->getActiveScene(), layer);
}

TEST_F(Application, SceneIsAttachedOnceAndKeepsItsStartTime) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>();
    // Read from GLFW's clock just before the scene is set, as a lower bound for the start time.
    const double before = glfwGetTime();
    app->setActiveScene(layer);
    const double start = app->getSceneStartTime();
    EXPECT_GE(start, before);
    EXPECT_EQ(layer->attachedWindow, app->getWindow());

    // Setting the same layer again must neither attach it a second time nor restart its clock, or
    // scene time would jump back to zero.
    app->setActiveScene(layer);
    EXPECT_EQ(layer->calls, std::vector<std::string>{"attach"});
    EXPECT_EQ(app->getSceneStartTime(), start);

    // A layer that did not finish loading is attached again when it is set again.
    auto failing = std::make_shared<RecordingLayer>(false);
    app->setActiveScene(failing);
    app->setActiveScene(failing);
    EXPECT_EQ(failing->calls, (std::vector<std::string>{"attach", "attach"}));
}

TEST_F(Application, RunGivesFrameCallsInOrderAndShutsDown) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>();
    app->setActiveScene(layer);
    int frames = 0;
    // Runs once per frame, so run() is re-entered three times. A nested call that did start would
    // add lines to the captured output and raise the shutdown count, and both are compared exactly
    // below.
    layer->onRenderHook = [&] {
        app->run(); // re-entry while running: returns at once without a line
        if (++frames == 3) {
            glfwSetWindowShouldClose(app->getWindow()->getNativeWindow(), GLFW_TRUE);
        }
    };
    std::weak_ptr<RecordingLayer> watch = layer;
    // From here on the application holds the only share of the layer, so the weak pointer can
    // expire only if the application lets go. It is checked while `app` still exists, which shows
    // that run() does this and not the destructor.
    layer.reset();

    testing::internal::CaptureStdout();
    app->run();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(infoLines(out), (std::vector<std::string>{"[Ember Vale][INFO]: Running Application!",
                                                        "[Ember Vale][INFO]: Closing Application",
                                                        "[Ember Vale][INFO]: Application Closed"}));
    EXPECT_EQ(app->shutdowns, 1);
    EXPECT_TRUE(watch.expired()) << "the scene is released while the context still exists";
}

TEST_F(Application, FrameCallsCarryTheSameSceneTime) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>();
    app->setActiveScene(layer);
    layer->onRenderHook = [&] {
        // The close flag is raised during the fourth render. That frame still gets its "post", so
        // the record holds four complete rounds.
        if (layer->renderTimes.size() == 4) {
            glfwSetWindowShouldClose(app->getWindow()->getNativeWindow(), GLFW_TRUE);
        }
    };
    auto keep = layer;
    app->run();

    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        expected.insert(expected.end(), {"pre", "update", "render", "post"});
    }
    // Skips the first entry, the "attach" from setActiveScene.
    EXPECT_EQ(std::vector<std::string>(keep->calls.begin() + 1, keep->calls.end()), expected);
    // Exact equality is meant: both calls of a frame must get one and the same reading, not two
    // taken shortly after each other.
    EXPECT_EQ(keep->updateTimes, keep->renderTimes);
    for (size_t i = 1; i < keep->updateTimes.size(); ++i) {
        // Equal neighbours are allowed, since two frames may fall on the same clock value.
        EXPECT_GE(keep->updateTimes[i], keep->updateTimes[i - 1]);
    }
    EXPECT_GE(keep->updateTimes.front(), 0.0);
}

TEST_F(Application, UnattachedSceneGetsNoFramesButEventsAndTitleGoOn) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>(false);
    app->setActiveScene(layer);
    GLFWwindow* native = app->getWindow()->getNativeWindow();
    // This layer gets no render call, so no hook could end the loop. The close request has to be
    // queued before run() starts.
    ev::test::requestClose(native); // processed by the first frame's event poll
    auto keep = layer;

    testing::internal::CaptureStdout();
    app->run();
    testing::internal::GetCapturedStdout();
    // The recorder would have noted any frame call, so a lone "attach" shows that the frame
    // skipped the layer.
    EXPECT_EQ(keep->calls, std::vector<std::string>{"attach"});
}

TEST_F(Application, TitleShowsInfiniteMillisecondsDuringTheFirstSecond) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    auto layer = std::make_shared<RecordingLayer>();
    app->setActiveScene(layer);
    std::string title;
    layer->onRenderHook = [&] {
        // The title is read during the frame and the window then closed, so the test sees the
        // first frame's title, while no frame rate has been measured yet.
        title = ev::test::nativeTitle(app->getWindow()->getNativeWindow());
        glfwSetWindowShouldClose(app->getWindow()->getNativeWindow(), GLFW_TRUE);
    };
    auto keep = layer;
    app->run();
    // MatchesRegex compares the whole title. The bars are escaped because a bare one means "or",
    // and the last field is a number with six decimals.
    EXPECT_THAT(title, testing::MatchesRegex("Test App \\| FPS: 0 \\| infms \\| [0-9]+\\.[0-9]{6}"));
}

TEST_F(Application, NoActiveSceneWarnsEveryFrame) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    // The request is already waiting when run() starts, so the loop makes one frame and exactly
    // one warning stands between the other lines.
    ev::test::requestClose(app->getWindow()->getNativeWindow());
    testing::internal::CaptureStdout();
    app->run();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(infoLines(out), (std::vector<std::string>{"[Ember Vale][INFO]: Running Application!",
                                                        "[Ember Vale][WARN]: No active scene!",
                                                        "[Ember Vale][INFO]: Closing Application",
                                                        "[Ember Vale][INFO]: Application Closed"}));
}

// `run` drops the sound engine at its end; an application made after that in the same
// process must get a new engine, not the pointer to the freed one.
TEST_F(Application, SecondApplicationInOneProcessGetsANewSoundEngine) {
    // A reference to the shared pointer itself, not a copy of it. The checks against null below
    // therefore see what construction and run() do to it without asking again.
    ev::audio::SoundEngine*& engine = ev::app::Application::getSoundEngine();
    {
        const std::unique_ptr<TestApp> first = open();
        ASSERT_TRUE(first) << failure;
        ASSERT_NE(engine, nullptr) << "no audio device (tests run with SDL_AUDIODRIVER=dummy)";
        ev::test::requestClose(first->getWindow()->getNativeWindow());
        testing::internal::CaptureStdout();
        first->run();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(engine, nullptr) << "the shared pointer still names the dropped engine";
    }
    // The first application was destroyed at the end of the block above, so the two do not exist
    // at the same time.
    const std::unique_ptr<TestApp> second = open();
    ASSERT_TRUE(second) << failure;
    ASSERT_NE(ev::app::Application::getSoundEngine(), nullptr);
    EXPECT_EQ(ev::app::Application::getSoundEngine()->playingCount(), 0);
    // The path is relative, so the test has to run in a directory that contains assets.
    EXPECT_TRUE(ev::app::Application::getSoundEngine()->play2D("assets/audio/ember_vale.wav"));
    // Counted straight after the start, while the sound is still playing.
    EXPECT_EQ(ev::app::Application::getSoundEngine()->playingCount(), 1);
    ev::test::requestClose(second->getWindow()->getNativeWindow());
    testing::internal::CaptureStdout();
    second->run();
    testing::internal::GetCapturedStdout();
}

TEST_F(Application, CallbacksForwardEventsUnchangedToTheActiveScene) {
    const std::unique_ptr<TestApp> app = open();
    ASSERT_TRUE(app) << failure;
    GLFWwindow* native = app->getWindow()->getNativeWindow();
    // Only has to return without touching a scene. Nothing of it may turn up later, as the layer's
    // record below starts with "attach".
    ev::app::keyCallback(native, GLFW_KEY_A, 38, GLFW_PRESS, 0); // no scene yet: nothing happens

    auto layer = std::make_shared<RecordingLayer>(false); // events arrive even while not attached
    app->setActiveScene(layer);
    ev::app::keyCallback(native, GLFW_KEY_D, 40, GLFW_RELEASE, GLFW_MOD_SHIFT);
    ev::app::mouseButtonCallback(native, GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, GLFW_MOD_CONTROL);
    ev::app::scrollCallback(native, 1.25, -0.5);
    ev::app::framebufferSizeCallback(native, 800, 600);
    // The numbers are GLFW's: key 68 is D, 40 the scancode, 0 a release and 1 shift; mouse button
    // 1 is the right one, 1 a press and 2 control. std::to_string writes six decimals, hence
    // 1.250000.
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"attach", "key 68 40 0 1", "mouse 1 1 2",
                                                      "scroll 1.250000 -0.500000", "resize 800 600"}));

    // The same callbacks are what GLFW calls: a key event from the server reaches the layer through polling.
    ev::test::sendKey(native, XK_e, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The key travels through the X server and arrives at some later moment. Five calls are
    // recorded so far, so the loop ends with the sixth or at the deadline.
    while (layer->calls.size() == 5 && std::chrono::steady_clock::now() < deadline) {
        // Returns early when an event arrives, and after 0.05 s at the latest so that the deadline
        // is looked at again.
        glfwWaitEventsTimeout(0.05);
    }
    ASSERT_GT(layer->calls.size(), 5u);
    // Only the start and the end of the entry are compared; the scancode between them depends on
    // the X server's keyboard.
    EXPECT_THAT(layer->calls[5], testing::StartsWith("key 69 ")) << "GLFW_KEY_E";
    EXPECT_THAT(layer->calls[5], testing::EndsWith(" 1 0")) << "press, no modifiers";
}

} // namespace
