// The demo scene: assembly at attach, the order of the frame's passes, the
// timeline, input and resize, and access for tools and tests.
#include "demo/EmberValeScene.h"

#include "app/Application.h"
#include "app/LoadReport.h"
#include "audio/SoundEngine.h"
#include "demo/CameraPath.h"
#include "demo/LightTimeline.h"
#include "demo/SceneLights.h"
#include "demo/SsaoKernel.h"
#include "graphics/TextureCache.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

constexpr int kShadowMapSize = 2048;
// Only setUpView uses this near plane. onResize builds its projection with kResizeNearPlane, so
// the same surface gets a different depth-buffer value once the window has been resized.
constexpr float kAttachNearPlane = 10.0f;
constexpr float kResizeNearPlane = 0.1f;
constexpr float kFarPlane = 10000.0f;

} // namespace

EmberValeScene::EmberValeScene() : EmberValeScene(ev::app::AssetRoot()) {}

// The parameter and the member share a name. The parameter has been moved from by the time
// fullscreenPass is built, so that initialiser must read this->assets, which works because assets
// is declared before fullscreenPass.
EmberValeScene::EmberValeScene(ev::app::AssetRoot assets)
    : assets(std::move(assets)), fullscreenPass(this->assets) {}

// ---------------------------------------------------------------------------------------------
// Assembly

void EmberValeScene::onAttach(std::shared_ptr<ev::app::Window> w) {
    // A second attach does nothing, so the targets, tracks and lights are not built twice and the
    // soundtrack does not start again.
    if (attached) {
        return;
    }
    // Everything below logs its own failures; the report also lists them for batch callers.
    ev::app::LoadReport report;
    settings.load(assets.path("settings.ini"));
    window = std::move(w);
    // Comes before everything that needs the camera or the targets: startCameraPath fills the
    // tracks of the camera created here.
    setUpView(window->getWidth(), window->getHeight());
    // Replaces the pass the constructor built with the shared one; drawQuad draws through this
    // member from now on.
    fullscreenPass = ev::graphics::FullscreenPass::shared(assets);
    programs.build(assets);

    glEnable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    postProcessor = std::make_shared<PostProcessor>();
    loadTexturesAndModels();
    attached = true;

    startCameraPath();
    startSoundtrack();
    bloom = std::make_shared<ev::graphics::BloomPostProcess>(window->getWidth(), window->getHeight(), assets);
    areaLights = std::make_shared<ev::graphics::AreaLightManager>(assets);
    SceneLights::add(*areaLights);
    // Needs the programs built above, because it writes straight into the SSAO program's uniforms.
    createSsaoKernel();
    // Read last, so that failures from the bloom and the area lights are in the list as well as
    // those from programs, textures and models.
    loadErrors = report.failures();
}

// The camera, the letterbox and the render targets, all at the window's size.
void EmberValeScene::setUpView(int width, int height) {
    camera = std::make_shared<ev::graphics::PerspectiveCamera>();
    camera->setPerspective(fieldOfView, static_cast<float>(width), static_cast<float>(height),
                           kAttachNearPlane, kFarPlane);
    // The cast drops the fraction: with a letterbox fraction of 0.1, a height of 768 gives 76.8
    // and so bars of 76 rows.
    letterboxHeight = static_cast<std::int64_t>(static_cast<float>(height) * letterboxFraction);
    targets.create(kShadowMapSize, width, height);
}

void EmberValeScene::loadTexturesAndModels() {
    lensDirtTexture = std::make_shared<ev::graphics::Texture>();
    lensDirtTexture->load(assets.path("textures/lensDirt.png"));
    lutTexture = std::make_shared<ev::graphics::Texture>();
    lutTexture->load(assets.path("textures/lut.png"));
    loadModels();
}

void EmberValeScene::loadModels() {
    const std::string textureDir = assets.path("textures");
    // The shadow and geometry passes recognise a model by its address. A new model could land at
    // the address of a freed one and pass for unchanged, so the remembered inputs are dropped
    // before the models are replaced.
    shadowInputs.forget();
    geometryInputs.forget();
    // The pairs hold pointers to the members, so the assignment in the loop replaces the scene's
    // own models and releases its hold on the old ones.
    for (auto [model, file] :
         {std::pair{&test2Model, "models/test2.fbx"}, std::pair{&test3Model, "models/test3.fbx"},
          std::pair{&neonSignModel, "models/neonsign.fbx"}}) {
        *model = std::make_shared<ev::graphics::Model>(assets);
        (*model)->loadModel(assets.path(file), textureDir);
    }
}

void EmberValeScene::reloadModelsAndTextures() {
    // Loads into the existing texture object from the path it remembers, so holders of the shared
    // pointer keep the same object.
    lensDirtTexture->load(lensDirtTexture->getPath());
    lutTexture->load(lutTexture->getPath());
    ev::graphics::TextureCache::instance().reloadAll();
    loadModels();
}

void EmberValeScene::startCameraPath() {
    // These are the camera's own tracks, shared with the scene. The keys added to them are what
    // camera->update plays in onUpdate.
    positionTrack = camera->getPositionAnimation();
    rotationTrack = camera->getRotationAnimation();
    fovTrack = camera->getFovAnimation();
    addCameraPath(*positionTrack, *rotationTrack, *fovTrack, fieldOfView);
}

void EmberValeScene::startSoundtrack() const {
    // Without a sound engine the demo runs silently.
    if (ev::audio::SoundEngine* engine = ev::app::Application::getSoundEngine()) {
        engine->play2D(assets.path("audio/ember_vale.wav").c_str(), false, false, false,
                       ev::audio::ESM_AUTO_DETECT, false);
    }
}

void EmberValeScene::createSsaoKernel() {
    const SsaoKernel kernel = SsaoKernel::generate();
    ssaoKernel = kernel.samples;
    ssaoNoise = kernel.noise;
    // glUniform calls write to the program in use, so it has to be bound first. The values then
    // stay with the program, which is why one upload at attach is enough; linking the program
    // again would lose them.
    programs.ssao->use();
    const GLuint id = programs.ssao->getId();
    for (size_t k = 0; k < ssaoKernel.size(); ++k) {
        // Array elements are looked up one at a time, k = 3 as "samples[3]". For a name the linked
        // shader does not use, the location is -1 and GL ignores the write silently.
        const std::string name = "samples[" + std::to_string(k) + "]";
        glUniform3fv(glGetUniformLocation(id, name.c_str()), 1, glm::value_ptr(ssaoKernel[k]));
    }
    for (size_t j = 0; j < ssaoNoise.size(); ++j) {
        const std::string name = "noise[" + std::to_string(j) + "]";
        glUniform3fv(glGetUniformLocation(id, name.c_str()), 1, glm::value_ptr(ssaoNoise[j]));
    }
    ev::graphics::ShaderProgram::unuse();
}

// ---------------------------------------------------------------------------------------------
// Timeline

void EmberValeScene::onUpdate(double time) {
    camera->update(time);
    // The wobble follows the window's clock, not the scene time, so the same scene time can show
    // different tube sizes. With a sine of 1 and a cosine of 0, a breathing tube grows by 100.1 in
    // y and by nothing in z.
    const float wobbleSin = std::sin(static_cast<float>(window->getTime()));
    const float wobbleCos = std::cos(static_cast<float>(window->getTime()));
    // The manager owns the lights, so plain pointers to them stay valid.
    const auto light = [this](int i) {
        return areaLights->getLight(i).get();
    };
    // The order matters: 0 to 3 are the tubes and 4 is the sky panel. applyLightPhases
    // dereferences all five, so each must exist.
    applyLightPhases(time, wobbleSin, wobbleCos, {light(0), light(1), light(2), light(3), light(4)});
}

void EmberValeScene::rewind() {
    camera->resetFieldOfView();
    // The shrink and the fade multiply the scales frame by frame: 100 frames of fade at 0.99 leave
    // about 37 percent. Going back in time does not undo that, so the lights need an explicit
    // reset.
    SceneLights::reset(*areaLights);
}

// ---------------------------------------------------------------------------------------------
// Frame

void EmberValeScene::onRender(double time) {
    // The window's only clear: everything outside the letterbox band stays black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Chosen once per frame, so that the shadow map and the G-buffer draw the same set.
    ev::graphics::Model& model = modelAt(time);
    renderShadowPass(model);
    passDone("shadow");
    // Each stage tells the next whether it drew: the G-buffer's answer goes to the occlusion pass,
    // and that pass's answer goes to the blur.
    const bool geometryDrawn = renderGeometryPass(time, model);
    passDone("gbuffer");
    const bool occlusionDrawn = renderSsaoPass(geometryDrawn);
    passDone("ssao");
    renderSsaoBlurPass(occlusionDrawn);
    passDone("ssaoBlur");
    renderLightingPass();
    passDone("lighting");
    // The lighting pass leaves its target bound, with the scene's depth copied in. The light
    // shapes and the sign draw into that target and are tested against that depth, so the unbind
    // has to wait until both are done.
    areaLights->drawLights(camera);
    renderEmissiveShapes(time);
    ev::graphics::Framebuffer::unbind();
    passDone("shapes");
    renderBloom();
    passDone("bloom");
    renderToneMapping();
    passDone("tonemap");
    renderChromaticAberration();
    passDone("chromatic");
    renderGrain(time);
    passDone("grain");
    renderOutput();
    passDone("output");
}

// With useOwnProgram false the quad is drawn with the program the caller has put in use, as the
// lighting pass does.
void EmberValeScene::drawQuad(bool useOwnProgram) {
    // Half size (0.5, 0.5) covers the viewport; white leaves the colours alone.
    static const ev::graphics::FullscreenPassParams kQuad{{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}};
    fullscreenPass.render(useOwnProgram, false, kQuad);
}

// Takes the GL enum, such as GL_TEXTURE21, not a bare index. The unit stays active afterwards.
void EmberValeScene::bindTexture(GLenum unit, GLuint texture) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The program only supplies the location; the value goes to whichever program is in use, so
// callers must use this one first.
void EmberValeScene::setMatrix(const ProgramPtr& program, const char* name, const glm::mat4& value) const {
    glUniformMatrix4fv(program->getUniformLocation(name), 1, GL_FALSE, glm::value_ptr(value));
}

// ---------------------------------------------------------------------------------------------
// Input and resize

void EmberValeScene::onKey(int key, int scancode, int action, int mods) {
    (void)scancode, (void)mods;
    // Acting on release alone means a held key, which repeats, still turns the view by one step of
    // 10 degrees.
    if (action != GLFW_RELEASE) {
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        std::exit(0); // ends at once: the frame loop does not finish and writes no shutdown lines
    }
    struct Turn {
        int key;
        int axis;
        float degrees;
    };
    // The second value indexes the rotation vector: 0 is x, 1 is y and 2 is z. Releasing A
    // therefore takes 10 degrees off x.
    static constexpr Turn kTurns[] = {{GLFW_KEY_A, 0, -10.0f}, {GLFW_KEY_D, 0, 10.0f},
                                      {GLFW_KEY_R, 1, -10.0f}, {GLFW_KEY_E, 1, 10.0f},
                                      {GLFW_KEY_W, 2, -10.0f}, {GLFW_KEY_S, 2, 10.0f}};
    for (const Turn& turn : kTurns) {
        if (turn.key != key) {
            continue;
        }
        // The start orientation only shows before the rotation track's first key.
        const std::shared_ptr<ev::animation::VectorAnimation> track = camera->getRotationAnimation();
        glm::vec3 rotation = track->evaluate(0.0);
        rotation[turn.axis] += turn.degrees;
        track->defaultValue = rotation;
        std::cout << rotation.x << "," << rotation.y << ", " << rotation.z << std::endl;
        return;
    }
}

void EmberValeScene::onResize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return; // iconified: keep the targets and the projection for when the window comes back
    }
    resizeTargets(width, height);
    camera->setPerspective(fieldOfView, static_cast<float>(width), static_cast<float>(height),
                           kResizeNearPlane, kFarPlane);
}

void EmberValeScene::resizeTargets(int width, int height) {
    drawGeometryAgain(); // the targets may come back under their old names
    targets.resize(SceneTargets::ResizeStep::BeforeBloom, width, height);
    bloom->resize(width, height);
    // These passes own targets outside SceneTargets, so they have to be resized separately to
    // match the rest of the chain.
    for (const std::shared_ptr<PostProcessPass>& pass : postProcessor->passes) {
        pass->target.resize(width, height);
    }
    targets.resize(SceneTargets::ResizeStep::AfterBloom, width, height);
}

// ---------------------------------------------------------------------------------------------
// Access for tools and tests

const ev::graphics::Framebuffer& EmberValeScene::getTarget(const std::string& name) const {
    // The pointer is only borrowed: the targets keep ownership, and null means that the name is
    // unknown.
    const ev::graphics::Framebuffer* target = targets.find(name);
    return target ? *target : *targets.grain;
}

std::shared_ptr<ev::graphics::ShaderProgram> EmberValeScene::getProgram(const std::string& name) const {
    return programs.find(name);
}

std::vector<std::shared_ptr<ev::graphics::ShaderProgram>> EmberValeScene::getPrograms() const {
    return programs.all();
}
