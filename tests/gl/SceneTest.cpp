// The demo scene in a hidden window: what attach builds, what a frame draws and
// leaves behind, the set change at 70 s, the timeline's hold on the lights, keys
// and resizing.
#include "app/SceneHost.h"
#include "demo/CameraPath.h"
#include "demo/EmberValeScene.h"
#include "demo/LightingVariants.h"
#include "demo/SsaoKernel.h"
#include "graphics/Shader.h"
#include "support/GlReadback.h"
#include "support/GlTestContext.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace {

using ev::test::getInteger;
using ev::test::getViewport;
using testing::HasSubstr;

// The shared window is taken to be a square of this size: the pixel reads and most viewport checks
// use it for both width and height. With 25 rows of bar at the top and bottom, 256 - 50 = 206 rows
// of picture remain.
constexpr int kSize = 256; // the test window; bars are floor(256 · 0.1) = 25 rows

// Gives each test a newly attached scene on the window the tests share, driven by a host on a grid
// of 30 steps a second, so 20 s is step 600. Tests either jump to a moment with frame(), seek
// through the host, or call the scene directly when the host's clock would get in the way.
class SceneTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here; going on would make GL calls without a context.
        if (HasFatalFailure()) {
            return; // no context
        }
        window = ev::test::sharedGlWindow();
        host = std::make_unique<ev::app::SceneHost>(window, ev::app::StepGrid(30.0));
        // Construction and attach both run inside the capture, so their log can be checked later.
        // The capture must be closed before SetUp ends, because gtest allows only one at a time
        // and several tests open their own.
        testing::internal::CaptureStdout();
        scene = std::make_shared<EmberValeScene>();
        scene->onAttach(window);
        attachOutput = testing::internal::GetCapturedStdout();
        // The host gets the scene only after the attach by hand above, which keeps the attach
        // output inside the capture.
        host->setLayer(scene);
        host->setRewind([this] { scene->rewind(); });
    }
    // The window outlives the test, so a time pinned by the host or by a test must be released
    // here or the next test would start with a stopped clock. The pointer is null when SetUp gave
    // up early.
    void TearDown() override {
        if (window) {
            window->setManualTime(std::nullopt);
        }
        GlTest::TearDown();
    }

    // Jumps straight to the moment without the steps in between and makes the host's default
    // calls, unlike PrimitiveCounter::render, which asks for rendering only.
    void frame(double time) { host->step(time); }

    // The window's default framebuffer as bytes, bars included.
    std::vector<unsigned char> windowPixels() {
        // Four bytes a pixel, rows from the bottom up: pixel (x, y) starts at (y * 256 + x) * 4,
        // and row 0 is the lowest row of the window.
        std::vector<unsigned char> pixels(kSize * kSize * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // Members are destroyed in reverse order after TearDown, so the host goes before the scene it
    // drives, and the scene before this reference to the window.
    std::shared_ptr<ev::app::Window> window;
    std::shared_ptr<EmberValeScene> scene;
    std::unique_ptr<ev::app::SceneHost> host;
    std::string attachOutput;
};

TEST_F(SceneTest, AttachBuildsEverythingOnceWithoutErrors) {
    EXPECT_THAT(attachOutput,
                HasSubstr("[Ember Vale][DEBUG]: Loading Model from path: assets/models/test2.fbx\n"));
    EXPECT_THAT(attachOutput,
                HasSubstr("[Ember Vale][DEBUG]: Loading Model from path: assets/models/test3.fbx\n"));
    EXPECT_THAT(attachOutput,
                HasSubstr("[Ember Vale][DEBUG]: Loading Model from path: assets/models/neonsign.fbx\n"));
    EXPECT_THAT(attachOutput, testing::Not(HasSubstr("[ERROR]")));
    EXPECT_TRUE(scene->attached);

    for (const char* name : {"basic", "grid", "tonemap", "depth", "debugDepth", "lut", "chromatic", "grain",
                             "crt", "gBuffer", "ssao", "ssaoBlur", "lightShape", "lighting"}) {
        const auto program = scene->getProgram(name);
        // Stops the test on a missing program, since the next lines dereference the pointer.
        ASSERT_TRUE(program) << name;
        GLint linked = 0;
        glGetProgramiv(program->getId(), GL_LINK_STATUS, &linked);
        EXPECT_TRUE(linked) << name << " links";
    }
    EXPECT_EQ(scene->getLetterboxHeight(), 25);

    // Kept to compare with the camera after the second attach: the same pointer shows that the
    // objects were not built anew, which silent output alone would not prove.
    const auto camera = scene->getCamera();
    testing::internal::CaptureStdout();
    scene->onAttach(window);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a second attach does nothing";
    EXPECT_EQ(scene->getCamera(), camera);
}

// Reads the values back from the linked programs rather than from the scene, so a uniform set
// under a wrong name or on another program shows up. Nothing is rendered first: what is found here
// was set during attach.
TEST_F(SceneTest, AttachSetsTheProgramsOneTimeUniforms) {
    struct Expected {
        const char* program;
        const char* uniform;
        std::vector<float> value; // ints are compared as floats
    };
    const Expected table[] = {
        {"lighting", "shadowMap", {21}},
        {"lighting", "positionTexture", {22}},
        {"lighting", "normalTexture", {23}},
        {"lighting", "diffuseRoughnessTexture", {24}},
        {"lighting", "fragPosLightSpaceTexture", {25}},
        {"lighting", "ssaoTexture", {27}},
        {"ssao", "positionTexture", {29}},
        {"ssao", "normalTexture", {26}},
        {"ssaoBlur", "colorTexture", {0}},
        {"grid", "diffuseTexture", {0}},
        {"tonemap", "scene", {0}},
        {"tonemap", "bloomBlur", {1}},
        {"tonemap", "dirtMaskTexture", {2}},
        {"lut", "lookupTableTexture0", {1}},
        {"lut", "lookupTableTexture1", {2}},
        {"chromatic", "mouseFocusPoint", {0.5f, 0.5f}},
        {"grain", "pi", {3.1415927f}},
        {"grain", "frameTime", {0.0f}},
        {"crt", "i_hardScan", {-10}},
        {"crt", "i_warpY", {64}},
        {"crt", "i_maskLight", {1.5f}},
        {"crt", "i_scanOffset", {2}},
        {"crt", "i_scale", {1, 4}},
    };
    for (const Expected& e : table) {
        const GLuint id = scene->getProgram(e.program)->getId();
        const GLint location = glGetUniformLocation(id, e.uniform);
        // GL returns -1 for a name that is not an active uniform, which includes one that is
        // declared but never used by the shader.
        ASSERT_NE(location, -1) << e.program << " declares " << e.uniform;
        // The declared type decides which getter is used: float and vec2 are read as floats, the
        // rest (samplers and integers) as ints and then converted. The small whole numbers in the
        // table convert to float exactly, so the comparison can be exact.
        GLint type = 0;
        GLuint index = 0;
        glGetUniformIndices(id, 1, &e.uniform, &index);
        glGetActiveUniformsiv(id, 1, &index, GL_UNIFORM_TYPE, &type);
        // The getter writes as many components as the uniform has, not as many as fit, so a table
        // row must list every component: two values for a vec2 such as mouseFocusPoint.
        std::vector<float> value(e.value.size());
        if (type == GL_FLOAT || type == GL_FLOAT_VEC2) {
            glGetUniformfv(id, location, value.data());
        } else {
            std::vector<GLint> ints(e.value.size());
            glGetUniformiv(id, location, ints.data());
            value.assign(ints.begin(), ints.end());
        }
        EXPECT_EQ(value, e.value) << e.program << " " << e.uniform;
    }
    GLint maskType = 0;
    const GLuint crt = scene->getProgram("crt")->getId();
    glGetUniformiv(crt, glGetUniformLocation(crt, "i_maskType"), &maskType);
    EXPECT_EQ(maskType, 2);
}

TEST_F(SceneTest, AttachUploadsTheKernelAndStartsTheLightsWithNoSize) {
    // Generated a second time for comparison with the scene's own kernel, so this test also
    // requires generate() to give the same values on every call.
    const SsaoKernel expected = SsaoKernel::generate();
    EXPECT_EQ(scene->getSsaoKernel(), expected.samples);
    EXPECT_EQ(scene->getSsaoNoise(), expected.noise);
    const GLuint ssao = scene->getProgram("ssao")->getId();
    for (size_t k = 0; k < 16; ++k) {
        glm::vec3 uploaded;
        // Array elements are looked up one by one by name, such as "samples[7]". The temporary
        // string lives until the end of the whole call, so its c_str() stays valid for the lookup.
        glGetUniformfv(ssao, glGetUniformLocation(ssao, ("samples[" + std::to_string(k) + "]").c_str()),
                       glm::value_ptr(uploaded));
        EXPECT_EQ(uploaded, expected.samples[k]) << k;
    }
    glm::vec3 noise3;
    glGetUniformfv(ssao, glGetUniformLocation(ssao, "noise[3]"), glm::value_ptr(noise3));
    EXPECT_EQ(noise3, expected.noise[3]);

    const glm::vec3 positions[] = {{-444.621f, 1151.0f, -796.9925f},
                                   {-444.621f, 1151.0f, -2762.1465f},
                                   {-444.621f, 1151.0f, -3256.0345f},
                                   {-444.621f, 1151.0f, -4492.8255f},
                                   {401.504f, 5839.324f, -770.217f}};
    const float intensities[] = {0.002f, 0.003f, 0.002f, 0.001f, 0.001f};
    const auto& lights = scene->getAreaLights()->getLights();
    // The count must be right before the loop indexes the lights.
    ASSERT_EQ(lights.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(lights[i]->transform->getPosition(), positions[i]) << i;
        // Scale zero is the state before any update: the lights have their place and direction
        // from attach, but get their size only when onUpdate runs.
        EXPECT_EQ(lights[i]->transform->getScale(), glm::vec3(0.0f)) << i;
        EXPECT_EQ(lights[i]->transform->getRotation(), glm::vec3(0, 0, i < 4 ? -90.0f : 0.0f)) << i;
        EXPECT_EQ(lights[i]->intensity, intensities[i]) << i;
        EXPECT_TRUE(lights[i]->twoSided);
    }
}

TEST_F(SceneTest, FramesRaiseNoGlErrorAndEndInTheDocumentedState) {
    // The moments crowd around 70 s to catch the last frame of one set, the cut itself and the
    // first frame of the next; the others are spread over the film and past its later part.
    for (double t : {0.0, 0.33, 13.3845, 22.095, 27.0, 45.0, 65.0, 69.999, 70.0, 70.001, 85.0, 99.0, 130.0}) {
        frame(t);
        EXPECT_EQ(getInteger(GL_DRAW_FRAMEBUFFER_BINDING), 0) << t;
        // The viewport left behind is that of the picture between the bars: it starts at row 25
        // and is 256 - 50 = 206 rows high.
        EXPECT_EQ(getViewport(), glm::ivec4(0, 25, kSize, kSize - 50)) << t;
        EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0) << t;
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << t;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << t;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << t;
        EXPECT_EQ(ev::test::getVec4(GL_COLOR_CLEAR_VALUE), glm::vec4(0, 0, 0, 1)) << t;
    }
}

TEST_F(SceneTest, NoNonFiniteValueReachesAnyTarget) {
    // Moments with zero-size, thin, negative-scale and shrinking lights, both sets and the cuts between them.
    for (double t : {0.1, 0.33, 13.3845, 33.0, 38.0, 61.0, 69.999, 70.001, 76.0, 96.0, 140.0}) {
        frame(t);
        // The list covers the G-buffer and the stages after it, not just the finished image, where
        // a clamp to bytes could hide a bad value. The name in the failure message tells which
        // target holds it.
        std::vector<std::pair<std::string, GLuint>> images = {
            {"position", scene->getGBuffer().positionTexture()},
            {"normal", scene->getGBuffer().normalTexture()},
            {"light space", scene->getGBuffer().lightSpacePositionTexture()}};
        for (const char* target : {"ssao", "ssaoBlur", "lighting", "tonemap", "chromatic", "grain"}) {
            images.emplace_back(target, scene->getTarget(target).colorTexture());
        }
        images.emplace_back("bloom", scene->getBloom()->bloomTexture());
        for (const auto& [name, texture] : images) {
            for (const glm::vec4& texel : ev::test::readTextureRgba(texture)) {
                // Ends the test at the first bad texel, as one cause often spoils thousands of
                // them.
                ASSERT_TRUE(std::isfinite(texel.r) && std::isfinite(texel.g) && std::isfinite(texel.b) &&
                            std::isfinite(texel.a))
                    << name << " at " << t << " s";
            }
        }
    }
}

// The light shapes and the sign are hidden by the scene's geometry: the lit image
// takes the G-buffer's depth before they are drawn, and they only ever come nearer.
TEST_F(SceneTest, TheLitImageCarriesTheGeometrysDepthUnderTheLightShapes) {
    // Reads a framebuffer's depth as floats, then binds the window's framebuffer for reading again
    // so that the next frame starts from the usual binding.
    const auto depth = [](GLuint framebuffer) {
        std::vector<float> values(kSize * kSize);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return values;
    };
    // One moment from each set, on either side of the change at 70 s.
    for (double t : {12.0, 75.0}) {
        frame(t);
        const std::vector<float> geometry = depth(scene->getGBuffer().id());
        const std::vector<float> lit = depth(scene->getTarget("lighting").id());
        // Both are 24-bit depth buffers; the copy may land a step or two off (llvmpipe blits
        // depth through a shader, in float).
        constexpr float kSteps = 4.0f / (1 << 24);
        // Each texel falls in exactly one of the three counts. The tolerance of four 24-bit steps
        // is about 2.4e-7, so rounding in the copy counts as the same depth and not as nearer or
        // farther.
        size_t same = 0, nearer = 0, farther = 0;
        for (size_t i = 0; i < geometry.size(); ++i) {
            same += std::abs(lit[i] - geometry[i]) <= kSteps;
            nearer += lit[i] < geometry[i] - kSteps;
            farther += lit[i] > geometry[i] + kSteps;
        }
        const auto [least, most] = std::minmax_element(geometry.begin(), geometry.end());
        // Guards against an empty pass: with one constant depth everywhere, such as a cleared
        // buffer, the counts below would look right without proving anything.
        ASSERT_LT(*least, *most) << "the geometry has depth to carry at " << t << " s";
        // A single farther texel would mean that the geometry's depth was not there when the
        // shapes were drawn, because the depth test only lets nearer fragments replace it.
        EXPECT_EQ(farther, 0u) << t << " s";
        // The shapes (the vale's sky panel is a large one) cover the rest.
        EXPECT_GT(same, geometry.size() / 4) << t << " s (" << nearer << " nearer)";
    }
}

TEST_F(SceneTest, BarsStayBlackAndThePictureInsideIsLit) {
    frame(12.0);
    const std::vector<unsigned char> pixels = windowPixels();
    double inside = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const unsigned char* p = &pixels[(y * kSize + x) * 4];
            const int sum = p[0] + p[1] + p[2];
            // The bars are rows 0 to 24 and 231 to 255. They must be exactly black, while the rows
            // between are only summed.
            if (y < 25 || y >= kSize - 25) {
                ASSERT_EQ(sum, 0) << "bar pixel " << x << "," << y;
            } else {
                inside += sum;
            }
        }
    }
    // The divisor is the number of colour values inside the bars, 256 * 206 * 3 = 158208, so this
    // is the mean channel value on the scale from 0 to 255. Alpha is left out of the sum.
    EXPECT_GT(inside / (kSize * (kSize - 50) * 3), 10.0) << "the hall is lit at 12 s";
}

TEST_F(SceneTest, OutputBufferSelectsTheImageShown) {
    std::map<std::string, std::vector<unsigned char>> shown;
    for (const char* name :
         {"final", "tonemapped", "diffuse", "normal", "position", "ssao", "Final", "ssao ", ""}) {
        // Each name is shown at the same moment, so a difference between two images can only come
        // from the selection. Names are matched exactly: another case, a trailing space or an
        // empty name counts as unknown.
        scene->getSettings().outputBuffer = name;
        frame(12.0);
        shown[name] = windowPixels();
    }
    const char* distinct[] = {"final", "tonemapped", "diffuse", "normal", "position", "ssao"};
    for (const char* a : distinct) {
        for (const char* b : distinct) {
            if (a != b) {
                EXPECT_NE(shown[a], shown[b]) << a << " and " << b << " show different images";
            }
        }
    }
    for (const char* unknown : {"Final", "ssao ", ""}) {
        EXPECT_EQ(shown[unknown], shown["final"]) << "'" << unknown << "' shows the finished image";
    }
    EXPECT_EQ(scene->outputTexture("ssao"), scene->getTarget("ssao").colorTexture()) << "unblurred";
    EXPECT_EQ(scene->outputTexture("final"), scene->getTarget("grain").colorTexture());
    EXPECT_EQ(scene->outputTexture("diffuse"), scene->getGBuffer().diffuseRoughnessTexture());
}

// Counts the primitives each pass sends down the pipeline, through the scene's pass observer.
class PrimitiveCounter {
public:
    // Keeps one query running from pass to pass. The observer is told a pass's name when it ends,
    // so what was counted since the last call belongs to that pass.
    PrimitiveCounter(EmberValeScene& scene, ev::app::SceneHost& host) : scene(scene), host(host) {
        glGenQueries(1, &query);
        scene.setPassObserver([this](const char* pass) {
            // Only one query of this target can be active at a time, so it is ended, read and
            // begun again on each call. Asking for the result waits until the GPU has it, which
            // keeps the count exact at the price of speed.
            glEndQuery(GL_PRIMITIVES_GENERATED);
            GLuint count = 0;
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
            // A pass that the scene reports without drawing gets the count 0, which is how the
            // tests recognise an image that was kept. A pass that is not reported is missing from
            // the map, and at() then throws.
            counts[pass] = count;
            glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        });
    }
    ~PrimitiveCounter() {
        // The observer captures this object, so it must be removed before the object goes or the
        // next frame would call into freed memory.
        scene.setPassObserver(nullptr);
        glDeleteQueries(1, &query);
    }
    std::map<std::string, GLuint> render(double time) {
        // Without the clearing, a pass missing from this frame would still show the count of an
        // earlier one.
        counts.clear();
        // Opens the query for the first pass; the end after the step closes the one that the last
        // observer call began, so whatever is drawn after the last reported pass is not counted.
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        // Without the update the camera and the lights keep their state, so a pass drawn again has
        // its cause in the render time or in what the test changed.
        host.step(time, ev::app::SceneHost::Calls::RenderOnly);
        glEndQuery(GL_PRIMITIVES_GENERATED);
        return counts;
    }

private:
    EmberValeScene& scene;
    ev::app::SceneHost& host;
    GLuint query = 0;
    std::map<std::string, GLuint> counts;
};

// Loads the model separately and counts its index triples, which is the number of primitives that
// one draw of all its meshes generates. The load's log is swallowed, so it must not be called
// while another capture is open.
GLuint triangles(const char* path) {
    ev::graphics::Model model;
    testing::internal::CaptureStdout();
    model.loadModel(path, "assets/textures");
    testing::internal::GetCapturedStdout();
    GLuint count = 0;
    for (const auto& mesh : model.getMeshes()) {
        count += static_cast<GLuint>(mesh.getIndices().size() / 3);
    }
    return count;
}

TEST_F(SceneTest, SetChangeAtSeventySecondsSwitchesModelShadowMatrixAndSign) {
    const GLuint hall = triangles("assets/models/test2.fbx");
    const GLuint vale = triangles("assets/models/test3.fbx");
    const GLuint sign = triangles("assets/models/neonsign.fbx");
    // If both models had the same count, the cases below could not tell which of them was drawn.
    ASSERT_NE(hall, vale);
    // Five lights of two triangles each, 10 in all. Primitives are counted before clipping and
    // culling, so the lights count even while their scale is zero.
    const GLuint lightShapes = 5 * 2;
    const GLuint gBuffer = scene->getProgram("gBuffer")->getId();
    // Reads what the last geometry pass left in the program, so it tells which light's matrix was
    // really uploaded. In a frame that keeps the G-buffer it still gives the matrix of the earlier
    // draw.
    auto geometryLightMatrix = [&] {
        glm::mat4 m;
        glGetUniformfv(gBuffer, glGetUniformLocation(gBuffer, "lightSpaceMatrix"), glm::value_ptr(m));
        return m;
    };

    PrimitiveCounter counter(*scene, *host);
    // The rows run in order and each builds on the frame before: 70.0 draws the vale because the
    // hall was drawn last, and 70.001 draws nothing again because the vale is already there. The
    // sign joins the shapes only after 70.0, not at it.
    struct Case {
        double time;
        GLuint model;  // the G-buffer's, drawn again only when the model or the camera changes
        GLuint shadow; // the shadow map is drawn again only for another model
        int matrixLight;
        GLuint shapes;
    };
    // The frames are only rendered, so the camera stands still.
    for (const Case& c : {Case{69.999, hall, hall, 3, lightShapes}, Case{70.0, vale, vale, 1, lightShapes},
                          Case{70.001, 0, 0, 1, lightShapes + sign}}) {
        const auto counts = counter.render(c.time);
        EXPECT_EQ(counts.at("shadow"), c.shadow) << c.time;
        // Twice: the depth-only draw, then the shaded one.
        EXPECT_EQ(counts.at("gbuffer"), 2 * c.model) << c.time;
        EXPECT_EQ(counts.at("shapes"), c.shapes) << c.time;
        EXPECT_EQ(geometryLightMatrix(), scene->getAreaLights()->getLight(c.matrixLight)->lightSpaceMatrix())
            << c.time;
    }
}

// The lights dark in a frame are left out of the program that shades it: one program per
// set of lit lights, kept while the set lasts; the lighting program itself once all five
// are on. A lighting program rebuilt from its files (the studio's reload) gets new ones.
TEST_F(SceneTest, TheShadingProgramLeavesOutTheLightsThatAreDark) {
    const std::shared_ptr<ev::graphics::ShaderProgram> full = scene->getProgram("lighting");
    struct Moment {
        double time;
        unsigned lit; // bit i: light i
    };
    // Maps each set of lit lights to the first program seen for it. Holding the pointers also
    // keeps the programs alive, so a newly built one cannot turn up at an old address and pass for
    // the same.
    std::map<unsigned, std::shared_ptr<ev::graphics::ShaderProgram>> bySet;
    for (const Moment m : {Moment{0.1, 0b00000}, Moment{2.0, 0b01000}, Moment{3.0, 0b01000},
                           Moment{6.0, 0b01100}, Moment{10.0, 0b01110}, Moment{40.0, 0b01111},
                           Moment{45.0, 0b01111}, Moment{75.0, 0b11111}, Moment{99.0, 0b11111}}) {
        frame(m.time);
        EXPECT_EQ(LightingVariants::litLights(*scene->getAreaLights()), m.lit) << m.time;
        const std::shared_ptr<ev::graphics::ShaderProgram> shading = scene->getShadingProgram();
        ASSERT_TRUE(shading);
        EXPECT_EQ(shading == full, m.lit == LightingVariants::kAllLit) << m.time;
        // emplace leaves an existing entry alone, so for a set seen before, known is the earlier
        // program: the frame at 3.0 s is compared with the one from 2.0 s.
        const auto [known, added] = bySet.emplace(m.lit, shading);
        EXPECT_EQ(known->second, shading) << m.time << ": the set's program was built again";
        EXPECT_EQ(ev::test::getInteger(GL_CURRENT_PROGRAM), 0);
    }
    // Nine moments but six different sets, as 2.0 and 3.0 share one, 40.0 and 45.0 another, and
    // 75.0 and 99.0 the last.
    EXPECT_EQ(bySet.size(), 6u);

    scene->rewind(); // back to the four tubes, the sky panel dark again
    frame(40.0);
    const std::shared_ptr<ev::graphics::ShaderProgram> before = scene->getShadingProgram();
    // The variant for the four tubes is found again although all five lights were lit in between,
    // so a change of set does not discard the others.
    ASSERT_EQ(before, bySet.at(0b01111));
    ev::graphics::Shader vertex(GL_VERTEX_SHADER, full->getVertexPath().c_str());
    ev::graphics::Shader fragment(GL_FRAGMENT_SHADER, full->getFragmentPath().c_str());
    ev::graphics::ShaderProgram rebuilt;
    rebuilt.attachShader(&vertex);
    rebuilt.attachShader(&fragment);
    ASSERT_TRUE(rebuilt.link());
    // The ShaderProgram object stays the same and only its GL program changes, so variants have to
    // be checked against more than the pointer to notice the rebuild.
    full->swapProgram(rebuilt);
    frame(40.0);
    const std::shared_ptr<ev::graphics::ShaderProgram> after = scene->getShadingProgram();
    EXPECT_NE(after, before) << "the old lighting program's variant outlived it";
    EXPECT_NE(after, full);
}

// The program built again from its files, under a new GL name (as the studio's reload does).
void rebuildProgram(ev::graphics::ShaderProgram& program) {
    ev::graphics::Shader vertex(GL_VERTEX_SHADER, program.getVertexPath().c_str());
    ev::graphics::Shader fragment(GL_FRAGMENT_SHADER, program.getFragmentPath().c_str());
    ev::graphics::ShaderProgram rebuilt;
    rebuilt.attachShader(&vertex);
    rebuilt.attachShader(&fragment);
    // In a helper this returns only from the helper: the test fails, but it goes on with the
    // program unswapped.
    ASSERT_TRUE(rebuilt.link());
    program.swapProgram(rebuilt);
}

// The shadow map keeps its depth while nothing it is drawn from changes, and that depth is
// the one a new draw gives: after the light has moved away and back, after the depth
// program was rebuilt, after the models were loaded again.
TEST_F(SceneTest, TheShadowMapIsDrawnAgainOnlyWhenWhatItShowsChanges) {
    const GLuint hall = triangles("assets/models/test2.fbx");
    const GLuint shadowTexture = scene->getShadowMap().depthTexture();
    const int size = scene->getShadowMap().size();
    auto depth = [&] {
        // The cast comes before the product so that it is computed in size_t. At 2048 texels a
        // side this is 4194304 floats, or 16 MiB.
        std::vector<float> texels(static_cast<size_t>(size) * size);
        // Reads the texture by name without binding it, so looking at the depth does not disturb
        // the state of the next frame.
        glGetTextureImage(shadowTexture, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                          static_cast<GLsizei>(texels.size() * sizeof(float)), texels.data());
        return texels;
    };
    // Light 3 is the one whose matrix is used before 70 s, so moving it must affect the shadow
    // map.
    const std::shared_ptr<ev::graphics::AreaLight> light = scene->getAreaLights()->getLight(3);

    PrimitiveCounter counter(*scene, *host);
    ASSERT_EQ(counter.render(40.0).at("shadow"), hall);
    const std::vector<float> drawn = depth();
    EXPECT_EQ(counter.render(41.0).at("shadow"), 0u);
    EXPECT_EQ(counter.render(50.0).at("shadow"), 0u);
    EXPECT_TRUE(depth() == drawn);

    light->transform->translate({300.0f, 0.0f, 0.0f});
    EXPECT_EQ(counter.render(50.0).at("shadow"), hall) << "the light moved";
    EXPECT_FALSE(depth() == drawn);
    light->transform->translate({-300.0f, 0.0f, 0.0f});
    // Going back also needs a draw: the map holds the moved light's depth, and only what was drawn
    // last counts, not what was drawn once before.
    EXPECT_EQ(counter.render(50.0).at("shadow"), hall) << "the light moved back";
    EXPECT_TRUE(depth() == drawn);

    rebuildProgram(*scene->getProgram("depth"));
    EXPECT_EQ(counter.render(50.0).at("shadow"), hall) << "the depth program was rebuilt";
    testing::internal::CaptureStdout();
    scene->reloadModelsAndTextures();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(counter.render(50.0).at("shadow"), hall) << "the models were loaded again";
    // The reload asks for one new draw, not for one in every frame that follows.
    EXPECT_EQ(counter.render(50.0).at("shadow"), 0u);
    EXPECT_TRUE(depth() == drawn);
}

// The G-buffer and the occlusion keep their images while the camera holds still and the
// lights change (60 to 70 s), and those images are the ones a new draw gives; any change
// of what they are drawn from draws them again.
TEST_F(SceneTest, TheGBufferAndOcclusionAreDrawnAgainOnlyWhenWhatTheyShowChanges) {
    PrimitiveCounter counter(*scene, *host);
    auto drawn = [&](double time) {
        // This seek leaves the drawing to counter.render. If it drew the frame itself, it would
        // use up the change and the counts would be 0.
        host->seek(time, false); // every step from 0 updated, as in the film
        const std::map<std::string, GLuint> counts = counter.render(time);
        return std::vector<bool>{counts.at("gbuffer") > 0, counts.at("ssao") > 0, counts.at("ssaoBlur") > 0};
    };
    const std::vector<bool> all{true, true, true}, occlusion{false, true, true}, none{false, false, false};
    // A reference into the scene's settings, so the cases change the value that the next frame
    // uses. Doubling and then halving a float loses nothing, so the radius returns to exactly its
    // first value.
    float& radius = scene->getSettings().ssaoRadius;

    EXPECT_EQ(drawn(62.0), all);
    EXPECT_EQ(drawn(65.0), none) << "the camera holds still from 60 s";
    const std::vector<unsigned char> kept = windowPixels();
    const long lit = std::count_if(kept.begin(), kept.end(), [](unsigned char v) { return v > 8; });
    EXPECT_GT(lit, kSize * kSize / 4) << "the hall is lit at 65 s";
    // Forces a draw with nothing changed. If the new picture equals the kept one byte for byte,
    // the kept images were still right.
    scene->drawGeometryAgain();
    EXPECT_EQ(drawn(65.0), all);
    EXPECT_TRUE(windowPixels() == kept) << "the kept images are the drawn ones";

    // The cases run in order on one scene, and each expectation is relative to the frame before
    // it. The blur is fed by the occlusion and the occlusion by the G-buffer, so a redraw passes
    // downwards: a new radius leaves the G-buffer alone, but a new G-buffer renews all three.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<bool> drawn; // the G-buffer, the occlusion, its blur
        double time;
    };
    auto nothing = [] {
    };
    const Case cases[] = {
        {"the occlusion's radius", [&] { radius *= 2.0f; }, occlusion, 65.0},
        {"the radius back", [&] { radius /= 2.0f; }, occlusion, 65.0},
        {"nothing", nothing, none, 65.0},
        {"a moving camera", nothing, all, 20.0},
        {"a moving camera, a frame later", nothing, all, 20.0 + 1.0 / 30.0},
        {"back to the still camera", nothing, all, 65.0},
        {"the G-buffer program rebuilt", [&] { rebuildProgram(*scene->getProgram("gBuffer")); }, all, 65.0},
        {"the occlusion program rebuilt", [&] { rebuildProgram(*scene->getProgram("ssao")); }, occlusion,
         65.0},
        {"the models loaded again",
         [&] {
             testing::internal::CaptureStdout();
             scene->reloadModelsAndTextures();
             testing::internal::GetCapturedStdout();
         },
         all, 65.0},
        {"a resize", [&] { scene->onResize(kSize, kSize); }, all, 65.0},
        {"nothing again", nothing, none, 65.0},
    };
    for (const Case& c : cases) {
        // The change comes before the seek and the render, so the frame being counted is the first
        // to see it. The resize counts as a change even at the same size.
        c.change();
        EXPECT_EQ(drawn(c.time), c.drawn) << c.what;
    }
}

TEST_F(SceneTest, UpdateDrivesTheLightsWithTheWindowClock) {
    // The scene is updated directly, not through the host, which would pin the window's clock to
    // the step. Only so can the two times differ, 1 s on the window and 40 s for the update, and
    // show which one the light follows.
    window->setManualTime(1.0);
    scene->onUpdate(40.0);
    const auto light = scene->getAreaLights()->getLight(2);
    // With the window at 1 s the height is 546.73 + 100.1 * 0.8415, about 630.96, and the depth
    // 70.043 + 100.1 * 0.5403, about 124.13. The comparison is exact, so the mix of float sine,
    // double product and cast to float matters.
    EXPECT_EQ(light->transform->getScale(),
              glm::vec3(25.0f, 546.73f + static_cast<float>(100.1 * std::sin(1.0f)),
                        70.043f + static_cast<float>(100.1 * std::cos(1.0f))));
    scene->onUpdate(75.0);
    EXPECT_EQ(scene->getAreaLights()->getLight(4)->transform->getScale(), glm::vec3(0, 1054, 1426));
}

TEST_F(SceneTest, SeekingBackGivesTheFrameAFreshSceneGives) {
    host->seek(20.0);
    EXPECT_EQ(window->getTime(), 20.0) << "the window clock the lights breathe with is the step's";
    const std::vector<unsigned char> fresh = windowPixels();
    const glm::mat4 freshProjection = scene->getCamera()->getProjection();

    // Each detour leaves a different kind of state behind, first the camera's zoom and then the
    // lights' colour and size; a seek back that only recomputed what has keys at 20 s would keep
    // some of it.
    host->seek(30.5); // zoomed in to 90°, which holds outside the zoom's keys
    host->seek(20.0);
    EXPECT_EQ(scene->getCamera()->getProjection(), freshProjection);
    host->seek(75.0); // white tubes, the sky panel on
    host->seek(20.0);
    // 20 s at 30 steps a second.
    EXPECT_EQ(host->currentStep(), 600);
    EXPECT_EQ(scene->getAreaLights()->getLight(0)->color, glm::vec3(100, 255, 255));
    EXPECT_EQ(scene->getAreaLights()->getLight(4)->transform->getScale(), glm::vec3(0.0f));
    EXPECT_EQ(windowPixels(), fresh);
}

TEST_F(SceneTest, RotationKeysTurnTheStartOrientationOnRelease) {
    struct Press {
        int key;
        int action;
        const char* line; // empty: nothing printed
    };
    // The presses add up, so their order matters: each release turns one axis by 10 degrees from
    // where the last one left it. D and A undo each other, as do R and E; W, S and S again end at
    // 10 on the third axis, the value checked below.
    const Press presses[] = {
        {GLFW_KEY_D, GLFW_PRESS, ""},
        {GLFW_KEY_D, GLFW_REPEAT, ""},
        {GLFW_KEY_D, GLFW_RELEASE, "10,0, 0\n"},
        {GLFW_KEY_A, GLFW_RELEASE, "0,0, 0\n"},
        {GLFW_KEY_R, GLFW_RELEASE, "0,-10, 0\n"},
        {GLFW_KEY_E, GLFW_RELEASE, "0,0, 0\n"},
        {GLFW_KEY_W, GLFW_RELEASE, "0,0, -10\n"},
        {GLFW_KEY_S, GLFW_RELEASE, "0,0, 0\n"},
        {GLFW_KEY_S, GLFW_RELEASE, "0,0, 10\n"},
        {GLFW_KEY_X, GLFW_RELEASE, ""},
    };
    for (const Press& p : presses) {
        testing::internal::CaptureStdout();
        scene->onKey(p.key, 0, p.action, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), p.line) << p.key << " " << p.action;
    }
    const auto track = scene->getCamera()->getRotationAnimation();
    EXPECT_EQ(track->defaultValue, glm::vec3(0, 0, 10));
    EXPECT_EQ(track->evaluate(5.0), glm::vec3(0, 0, 10)) << "in force before the track's first key";
    // Only the default turns: the flight's keys are those of a fresh path.
    ev::animation::VectorAnimation position, rotation;
    ev::animation::FloatAnimation fieldOfView;
    addCameraPath(position, rotation, fieldOfView, 45.0f);
    // The first key is read further down with front(), which needs a key to be there; the equal
    // counts make the indexing in the loop valid.
    ASSERT_FALSE(rotation.getKeyframes().empty());
    ASSERT_EQ(track->getKeyframes().size(), rotation.getKeyframes().size());
    for (size_t k = 0; k < rotation.getKeyframes().size(); ++k) {
        EXPECT_EQ(track->getKeyframes()[k].time, rotation.getKeyframes()[k].time) << k;
        EXPECT_EQ(track->getKeyframes()[k].value, rotation.getKeyframes()[k].value) << k;
    }
    const double firstKey = rotation.getKeyframes().front().time;
    // Once the track has keys in force, the turned default no longer plays a part, so both tracks
    // give the same value.
    EXPECT_EQ(track->evaluate(firstKey + 30.0), rotation.evaluate(firstKey + 30.0));
}

glm::ivec2 size(const ev::graphics::Framebuffer& f) {
    return {f.width(), f.height()};
}

TEST_F(SceneTest, ResizeFollowsTheWindowButKeepsTheBarsAndTheShadowMap) {
    scene->onResize(200, 120);
    for (const char* name : {"lighting", "tonemap", "chromatic", "spare1", "grain", "spare2", "spare3"}) {
        EXPECT_EQ(size(scene->getTarget(name)), glm::ivec2(200, 120)) << name;
    }
    // Occlusion at half size, rounded up.
    for (const char* name : {"ssao", "ssaoBlur"}) {
        // Rounding up shows only with odd sizes: 200 by 120 gives 100 by 60, while 201 by 121
        // below gives 101 by 61 and not 100 by 60.
        EXPECT_EQ(size(scene->getTarget(name)), glm::ivec2(100, 60)) << name;
    }
    scene->onResize(201, 121);
    EXPECT_EQ(size(scene->getTarget("ssao")), glm::ivec2(101, 61));
    EXPECT_EQ(size(scene->getTarget("lighting")), glm::ivec2(201, 121));
    scene->onResize(200, 120);
    EXPECT_EQ(glm::ivec2(scene->getGBuffer().width(), scene->getGBuffer().height()), glm::ivec2(200, 120));
    EXPECT_EQ(scene->getBloom()->getViewportSize(), glm::vec2(200, 120));
    EXPECT_EQ(scene->getShadowMap().size(), 2048);
    // A tenth of the new height would be 12 rows, so 25 shows that the bars are not computed
    // again.
    EXPECT_EQ(scene->getLetterboxHeight(), 25);

    // 45°, the new aspect, and a near plane of 0.1 where attach used 10; the far plane stays 10000.
    const glm::mat4 p = scene->getCamera()->getProjection();
    const glm::mat4 expected = glm::perspective(glm::radians(45.0f), 200.0f / 120.0f, 0.1f, 10000.0f);
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // The tolerance is 1e-5 for entries up to 1 and grows with larger ones, since float
            // error grows with the value.
            EXPECT_NEAR(p[c][r], expected[c][r], 1e-5f * std::max(1.0f, std::abs(expected[c][r]))) << c << r;
        }
    }

    // A height of zero has no aspect ratio and a target of size zero cannot be drawn to, so the
    // last real size stays in force.
    scene->onResize(0, 0); // iconified: nothing changes
    EXPECT_EQ(size(scene->getTarget("grain")), glm::ivec2(200, 120));
    EXPECT_EQ(scene->getCamera()->getProjection(), p);
}

TEST_F(SceneTest, OutputBandFollowsTheWindowHeightAndSurvivesATinyWindow) {
    GLFWwindow* native = window->getNativeWindow();
    // Waits until the window reports the new size before telling the scene, because the frame
    // takes its output band from the window and its targets from onResize. A failed assertion in
    // here leaves only the lambda.
    auto resizeWindow = [&](int w, int h) {
        glfwSetWindowSize(native, w, h);
        // The server answers in its own time; a loaded machine can take seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((window->getWidth() != w || window->getHeight() != h) &&
               std::chrono::steady_clock::now() < deadline) {
            glfwWaitEventsTimeout(0.05);
        }
        ASSERT_EQ(window->getHeight(), h);
        scene->onResize(w, h);
    };
    resizeWindow(kSize, 200);
    frame(12.0);
    // 200 - 2 * 25 = 150 rows. Bars of a tenth of this height would be 20 rows and leave 160.
    EXPECT_EQ(getViewport(), glm::ivec4(0, 25, kSize, 150)) << "bars keep the height from attach";

    // 40 - 50 would give a height of -10, which glViewport rejects as an error.
    resizeWindow(kSize, 40); // shorter than both bars: the full-window viewport of the last pass stays
    frame(12.0);
    EXPECT_EQ(getViewport(), glm::ivec4(0, 0, kSize, 40));
    // The window is shared, and the other tests expect it at its full size.
    resizeWindow(kSize, kSize);
}

} // namespace
