// The demo scene: assembly at attach, the frame's passes, the timeline, input and resize.
#include "EmberValeScene.h"

#include "CameraPath.h"
#include "LightTimeline.h"
#include "SsaoKernel.h"
#include "app/Application.h"
#include "audio/SoundEngine.h"
#include "graphics/Shader.h"

#include <GLFW/glfw3.h>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>
#include <variant>

using ev::graphics::AreaLight;
using ev::graphics::Framebuffer;
using ev::graphics::FullscreenPassParams;
using ev::graphics::Model;
using ev::graphics::Shader;
using ev::graphics::ShaderProgram;

namespace {

// Renders a timed 3D scene with deferred lighting. onAttach() builds targets, programs, models and
// lights once; per frame, onUpdate() moves the camera and lights and onRender() then runs the
// passes. Each pass reads textures that earlier ones left: the shadow map and G-buffer feed
// occlusion and lighting, the light shapes and bloom add to the lit image, and the tone mapping,
// chromatic and grain targets carry it to the window. The passes share GL state (bound
// framebuffer, program, texture units, depth test), so their order matters. Scene time 70 switches
// the model, the shadow matrix and the neon sign.
constexpr const char* kShaderDir = "assets/shader/";
constexpr const char* kTextureDir = "assets/textures";
constexpr const char* kSettingsPath = "assets/settings.ini";
constexpr const char* kSoundtrackPath = "assets/audio/ember_vale.wav";
constexpr int kShadowMapSize = 2048;
// In effect from attach until the first onResize() with a positive size, which puts the 0.1 plane
// in its place; far to near then goes from 1000:1 to 100000:1.
constexpr float kAttachNearPlane = 10.0f;
constexpr float kResizeNearPlane = 0.1f;
constexpr float kFarPlane = 10000.0f;
// Compared with the scene time handed to onRender(), not with the window's clock.
constexpr double kSetChangeTime = 70.0;
constexpr double kBloomFilterRadius = 0.000001;

// The shadow map is always rendered from this light; the geometry pass takes its
// light-space matrix from it in the hall and from the other one in the vale.
constexpr int kShadowLight = 3;
constexpr int kValeShadowMatrixLight = 1;

struct LightSetup {
    glm::vec3 position;
    glm::vec3 color; // 0–255
    float intensity;
};
// A row's position is the light's index everywhere else: kShadowLight, kValeShadowMatrixLight, the
// loops in addLights() and rewind() and the list given to applyLightPhases() count on this order.
const LightSetup kLights[] = {
    {{-444.621f, 1151.0f, -796.9925f}, {100, 255, 255}, 0.002f},
    {{-444.621f, 1151.0f, -2762.1465f}, {255, 100, 255}, 0.003f},
    {{-444.621f, 1151.0f, -3256.0345f}, {100, 255, 255}, 0.002f},
    {{-444.621f, 1151.0f, -4492.8255f}, {255, 100, 255}, 0.001f},
    {{401.504f, 5839.324f, -770.217f}, {255, 100, 255}, 0.001f},
};

// A one-time uniform of a program: texture units and constants.
using UniformValue = std::variant<int, float, glm::vec2>;
struct OneTimeUniform {
    const char* name;
    UniformValue value;
};

// Called by buildPrograms() between use() and unuse(), while the program is the current one.
void setOneTime(const ShaderProgram& program, const OneTimeUniform& uniform) {
    if (const int* i = std::get_if<int>(&uniform.value)) {
        program.setInt(uniform.name, *i);
    } else if (const float* f = std::get_if<float>(&uniform.value)) {
        program.setFloat(uniform.name, *f);
    } else {
        // Whatever is neither int nor float is taken for a vec2; a fourth type in UniformValue
        // needs its own branch, or std::get throws here.
        program.setVec2(uniform.name, std::get<glm::vec2>(uniform.value));
    }
}

// `unit` is the GL enum, while the sampler uniform holds the bare number: GL_TEXTURE21 goes with
// shadowMap = 21. The unit stays active afterwards.
void bindTexture(GLenum unit, GLuint texture) {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

const FullscreenPassParams kQuad{{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}};

} // namespace

EmberValeScene::EmberValeScene() = default;

// ---------------------------------------------------------------------------------------------
// Assembly

void EmberValeScene::onAttach(std::shared_ptr<ev::app::Window> w) {
    // A second attach does nothing, so the targets are not rebuilt and the soundtrack is not
    // started again.
    if (attached) {
        return;
    }
    settings.load(kSettingsPath);

    window = std::move(w);
    camera = std::make_shared<ev::graphics::PerspectiveCamera>();
    const int width = window->getWidth();
    const int height = window->getHeight();
    camera->setPerspective(fieldOfView, static_cast<float>(width), static_cast<float>(height),
                           kAttachNearPlane, kFarPlane);
    // The height of one bar, cut to whole pixels; renderOutput() takes it off twice. onResize()
    // leaves it alone, so the bars keep the height they got from the first window size.
    letterboxHeight = static_cast<std::int64_t>(static_cast<float>(height) * letterboxFraction);

    // GL objects are created from here on, so the window's context must be current by now.
    createTargets(width, height);
    fullscreenPass = ev::graphics::FullscreenPass::shared();
    buildPrograms();

    glEnable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    postProcessor = std::make_shared<PostProcessor>();
    lensDirtTexture = std::make_shared<ev::graphics::Texture>();
    lensDirtTexture->load("assets/textures/lensDirt.png");
    lutTexture = std::make_shared<ev::graphics::Texture>();
    lutTexture->load("assets/textures/lut.png");
    loadModels();
    attached = true;

    // The path is written into the animations obtained from the camera itself, which
    // camera->update() then plays in onUpdate().
    positionTrack = camera->getPositionAnimation();
    rotationTrack = camera->getRotationAnimation();
    fovTrack = camera->getFovAnimation();
    addCameraPath(*positionTrack, *rotationTrack, *fovTrack, fieldOfView);

    // Without a sound engine the scene attaches all the same and runs silently.
    if (ev::audio::SoundEngine* engine = ev::app::Application::getSoundEngine()) {
        engine->play2D(kSoundtrackPath, false, false, false, ev::audio::ESM_AUTO_DETECT, false);
    }

    bloom = std::make_shared<ev::graphics::BloomPostProcess>(window->getWidth(), window->getHeight());
    addLights();
    // Uploads into ssaoProgram, so it has to come after buildPrograms().
    createSsaoKernel();
}

// Ambient occlusion is smooth and blurred anyway: it is computed at half the frame's size
// (a quarter of the pixels) and brought back to full size by the lighting pass, which weighs
// the occlusion texels by how close their depth lies to the pixel's.
glm::ivec2 EmberValeScene::occlusionSize(int width, int height) {
    // Rounds up, so an odd size keeps its last row and column and a size of 1 never becomes 0:
    // 1281 by 721 gives 641 by 361.
    return {(width + 1) / 2, (height + 1) / 2};
}

void EmberValeScene::createTargets(int width, int height) {
    shadowMap = std::make_unique<ev::graphics::ShadowMap>(kShadowMapSize);
    const glm::ivec2 occlusion = occlusionSize(width, height);
    // The list holds the addresses of the members, as the loop has to assign each of them a new
    // framebuffer.
    for (FramebufferPtr* target :
         {&lightingTarget, &tonemapTarget, &chromaticTarget, &spareTarget1, &grainTarget, &spareTarget2,
          &spareTarget3, &ssaoTarget, &ssaoBlurTarget}) {
        // Compares member addresses, not the framebuffers, which do not exist yet on the first
        // pass through here.
        const bool halfSize = target == &ssaoTarget || target == &ssaoBlurTarget;
        *target =
            std::make_unique<Framebuffer>(halfSize ? occlusion.x : width, halfSize ? occlusion.y : height);
    }
    gBuffer = std::make_unique<ev::graphics::GBuffer>(width, height);
}

// Works through a table: each row names two stage files, the member that receives the linked
// program and the uniforms that never need to change per frame. Uniform values belong to the
// program and survive unuse(), so the render passes only have to bind textures to the units chosen
// here.
void EmberValeScene::buildPrograms() {
    struct ProgramSetup {
        ProgramPtr* program;
        const char* vertexFile;
        const char* fragmentFile;
        bool bindOnce; // bound and unbound once after linking even without uniforms
        std::vector<OneTimeUniform> uniforms;
    };
    // The sampler numbers are a contract with the render passes: shadowMap 21 and ssaoTexture 27
    // match the units renderLightingPass() binds itself, and the remaining units of the lighting
    // and ssao rows rely on gBuffer->bindTextures(). A number changed here must change there too.
    const ProgramSetup setups[] = {
        {&basicProgram, "shader.vert", "shader.frag", false, {}},
        {&depthProgram, "depthShader.vert", "depthShader.frag", false, {}},
        {&gBufferProgram, "gBuffer.vert", "gBuffer.frag", false, {}},
        {&lightingProgram,
         "area_light_ggx.vert",
         "area_light_ggx.frag",
         false,
         {{"shadowMap", 21},
          {"positionTexture", 22},
          {"normalTexture", 23},
          {"diffuseRoughnessTexture", 24},
          {"fragPosLightSpaceTexture", 25},
          {"ssaoTexture", 27}}},
        {&lightShapeProgram, "area_ligh_vis.vert", "simple.frag", true, {}},
        {&ssaoProgram,
         "area_light_ggx.vert",
         "ssao.frag",
         false,
         {{"positionTexture", 29}, {"normalTexture", 26}}},
        {&ssaoBlurProgram, "area_light_ggx.vert", "ssao_blur.frag", false, {{"colorTexture", 0}}},
        {&debugDepthProgram, "debugDepthShader.vert", "debugDepthShader.frag", false, {}},
        {&gridProgram, "grid.vert", "grid.frag", false, {{"diffuseTexture", 0}}},
        {&tonemapProgram,
         "quadRender.vert",
         "tonemap.frag",
         false,
         {{"scene", 0}, {"bloomBlur", 1}, {"dirtMaskTexture", 2}}},
        {&lutProgram,
         "quadRender.vert",
         "lut.frag",
         false,
         {{"colorTexture", 0}, {"lookupTableTexture0", 1}, {"lookupTableTexture1", 2}}},
        {&chromaticAberrationProgram,
         "quadRender.vert",
         "chromatic_aberration.frag",
         false,
         {{"colorTexture", 0}, {"mouseFocusPoint", glm::vec2(0.5f, 0.5f)}}},
        {&grainProgram,
         "quadRender.vert",
         "grain.frag",
         false,
         {{"colorTexture", 0}, {"pi", 3.1415927f}, {"frameTime", 0.0f}}},
        {&crtProgram,
         "par.vert",
         "par.frag",
         false,
         {{"inTex", 0},
          {"i_hardScan", -10.0f},
          {"i_hardPix", -1.0f},
          {"i_hardBloomScan", 0.0f},
          {"i_bloomAmount", 0.0f},
          {"i_warpX", 32.0f},
          {"i_warpY", 64.0f},
          {"i_maskDark", 0.5f},
          {"i_maskLight", 1.5f},
          {"i_maskSize", 1.0f},
          {"i_scanOffset", 2.0f},
          {"i_maskType", 2},
          {"i_scale", glm::vec2(1.0f, 4.0f)}}},
    };

    // The stages live until every program is built, as the programs were linked from them.
    std::vector<std::unique_ptr<Shader>> stages;
    for (const ProgramSetup& setup : setups) {
        const std::string vertexPath = std::string(kShaderDir) + setup.vertexFile;
        const std::string fragmentPath = std::string(kShaderDir) + setup.fragmentFile;
        stages.push_back(std::make_unique<Shader>(GL_VERTEX_SHADER, vertexPath.c_str()));
        // Later push_backs may move the unique_ptrs but not the Shader objects they own, so this
        // raw pointer stays good.
        Shader* vertex = stages.back().get();
        stages.push_back(std::make_unique<Shader>(GL_FRAGMENT_SHADER, fragmentPath.c_str()));
        Shader* fragment = stages.back().get();

        ProgramPtr program = std::make_shared<ShaderProgram>();
        program->attachShader(vertex);
        program->attachShader(fragment);
        program->link();
        // Uniforms can only be set with the program in use; unuse() then leaves no program current
        // for the next row.
        if (setup.bindOnce || !setup.uniforms.empty()) {
            program->use();
            for (const OneTimeUniform& uniform : setup.uniforms) {
                setOneTime(*program, uniform);
            }
            ShaderProgram::unuse();
        }
        *setup.program = std::move(program);
    }
}

// All three models are loaded at attach, so the change of set at time 70 only picks another
// pointer and loads nothing in the middle of the show.
void EmberValeScene::loadModels() {
    test2Model = std::make_shared<Model>();
    test2Model->loadModel("assets/models/test2.fbx", kTextureDir);
    test3Model = std::make_shared<Model>();
    test3Model->loadModel("assets/models/test3.fbx", kTextureDir);
    neonSignModel = std::make_shared<Model>();
    neonSignModel->loadModel("assets/models/neonsign.fbx", kTextureDir);
}

void EmberValeScene::addLights() {
    areaLights = std::make_shared<ev::graphics::AreaLightManager>();
    std::vector<std::shared_ptr<AreaLight>> lights;
    // Lights are added in table order, which makes the index here the one getLight() is asked for
    // later.
    for (const LightSetup& setup : kLights) {
        lights.push_back(areaLights->addLight(setup.position, setup.color, setup.intensity));
    }
    // Every light starts with no size; the timeline grows them. The tubes lie along z.
    lights[4]->transform->setScale(glm::vec3(0.0f));
    // Only the first four lights are turned; light 4 keeps the orientation it was created with.
    for (int i = 0; i < 4; ++i) {
        lights[static_cast<size_t>(i)]->transform->rotateZ(-90.0f);
    }
    for (int i = 0; i < 4; ++i) {
        lights[static_cast<size_t>(i)]->transform->setScale(glm::vec3(0.0f));
    }
}

// The kernel and noise do not change from frame to frame, so they are uploaded once, one array
// element at a time under names such as "samples[0]".
void EmberValeScene::createSsaoKernel() {
    const SsaoKernel kernel = SsaoKernel::generate();
    ssaoKernel = kernel.samples;
    ssaoNoise = kernel.noise;
    ssaoProgram->use();
    const GLuint id = ssaoProgram->getId();
    for (size_t k = 0; k < ssaoKernel.size(); ++k) {
        const std::string name = "samples[" + std::to_string(k) + "]";
        // An element the linker dropped has location -1, which glUniform3fv silently ignores.
        glUniform3fv(glGetUniformLocation(id, name.c_str()), 1, glm::value_ptr(ssaoKernel[k]));
    }
    for (size_t j = 0; j < ssaoNoise.size(); ++j) {
        const std::string name = "noise[" + std::to_string(j) + "]";
        glUniform3fv(glGetUniformLocation(id, name.c_str()), 1, glm::value_ptr(ssaoNoise[j]));
    }
    ShaderProgram::unuse();
}

// ---------------------------------------------------------------------------------------------
// Timeline

void EmberValeScene::rewind() {
    // Brings the field of view and each light's size and colour back to their starting state, so
    // that a jump back in time does not keep what later phases had set.
    camera->resetFieldOfView();
    // Expects the manager to hold one light for each row of kLights.
    for (int i = 0; i < static_cast<int>(std::size(kLights)); ++i) {
        AreaLight& light = *areaLights->getLight(i);
        light.transform->setScale(glm::vec3(0.0f));
        light.color = kLights[i].color;
    }
}

void EmberValeScene::onUpdate(double time) {
    camera->update(time);
    // The wobble follows the window's clock and not `time`, so a repeatable frame needs both to be
    // set, as a host on a manual clock does.
    const float wobbleSin = std::sin(static_cast<float>(window->getTime()));
    const float wobbleCos = std::cos(static_cast<float>(window->getTime()));
    // The manager owns the lights, so plain pointers to them stay valid.
    const auto light = [this](int i) {
        return areaLights->getLight(i).get();
    };
    applyLightPhases(time, wobbleSin, wobbleCos, {light(0), light(1), light(2), light(3), light(4)});
}

// ---------------------------------------------------------------------------------------------
// Frame

Model& EmberValeScene::modelAt(double time) const {
    // The test is strict: 69.9 still shows the first set, 70.0 already the second.
    return time < kSetChangeTime ? *test2Model : *test3Model;
}

void EmberValeScene::onRender(double time) {
    // The window's only clear: everything outside the letterbox band stays black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Starts each frame from a known state, because passes do not restore what they change; the
    // shadow pass, for one, leaves the depth test and culling on.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    Model& model = modelAt(time);
    renderShadowPass(model);
    passDone("shadow");
    renderGeometryPass(time, model);
    passDone("gbuffer");
    renderSsaoPass();
    passDone("ssao");
    renderSsaoBlurPass();
    passDone("ssaoBlur");
    renderLightingPass();
    passDone("lighting");
    // Must follow the lighting pass, whose clear and full-screen quad would otherwise replace the
    // copied depth. The lighting target stays bound for drawing until the unbind below, so the
    // light shapes and the sign land in the lit image.
    copyDepthToLightingTarget();
    areaLights->drawLights(camera);
    renderEmissiveShapes(time);
    Framebuffer::unbind();
    passDone("shapes");
    // Runs once the shapes are in the lit image, so the lights and the sign glow as well.
    bloom->render(lightingTarget->colorTexture(), kBloomFilterRadius);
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

void EmberValeScene::setMatrix(const ProgramPtr& program, const char* name, const glm::mat4& value) const {
    // `program` only supplies the location; the value goes to the program in use, so the caller
    // must have called use() on the same one. GL_FALSE, as glm stores matrices by column like
    // OpenGL.
    glUniformMatrix4fv(program->getUniformLocation(name), 1, GL_FALSE, glm::value_ptr(value));
}

void EmberValeScene::drawQuad(bool useOwnProgram) {
    // With false the quad is drawn by the program the caller has bound; renderOutput() passes true
    // to use the full-screen pass's own.
    fullscreenPass.render(useOwnProgram, false, kQuad);
}

void EmberValeScene::renderShadowPass(Model& model) {
    depthProgram->use();
    setMatrix(depthProgram, "lightSpaceMatrix", areaLights->getLight(kShadowLight)->lightSpaceMatrix());
    shadowMap->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The map is square and independent of the window, so the viewport has to follow the map's
    // size.
    glViewport(0, 0, shadowMap->size(), shadowMap->size());
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Culling stays on after this pass until renderGeometryPass() turns it off.
    glEnable(GL_CULL_FACE);
    model.draw(depthProgram, GL_TRIANGLES);
    ShaderProgram::unuse();
    ev::graphics::ShadowMap::unbind();
}

void EmberValeScene::renderGeometryPass(double time, Model& model) {
    gBuffer->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gBufferProgram->use();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The targets hold data such as positions and roughness, which blending would mix with what
    // was there before.
    glDisable(GL_BLEND);
    // Uses the same limit as modelAt(), so model and matrix change in the same frame: light 3 at
    // 69.9, light 1 at 70.0.
    const int matrixLight = time < kSetChangeTime ? kShadowLight : kValeShadowMatrixLight;
    setMatrix(gBufferProgram, "lightSpaceMatrix", areaLights->getLight(matrixLight)->lightSpaceMatrix());
    // Takes no program, so the camera matrices go to the one in use; the call must come after
    // use(), here and in the later passes.
    camera->setUniforms();
    model.draw(gBufferProgram, GL_TRIANGLES);
    ShaderProgram::unuse();
    ev::graphics::GBuffer::unbind();
}

void EmberValeScene::renderSsaoPass() {
    ssaoTarget->bind();
    // Needed because the depth test is on: under the default GL_LESS, a quad at the depth it left
    // last frame would be rejected. The colour needs no clear, as the quad covers the whole
    // target.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ssaoProgram->use();
    // Sent every frame, so a change in `settings` shows in the next frame without relinking.
    ssaoProgram->setFloat("radius", settings.ssaoRadius);
    ssaoProgram->setFloat("bias", settings.ssaoBias);
    ssaoProgram->setFloat("magnitude", settings.ssaoMagnitude);
    ssaoProgram->setFloat("contrast", settings.ssaoContrast);
    gBuffer->bindTextures();
    camera->setUniforms();
    drawQuad(false);
    gBuffer->unbindTextures();
    Framebuffer::unbind();
}

void EmberValeScene::renderSsaoBlurPass() {
    // A separate target from ssaoTarget, since a texture cannot be sampled reliably while it is
    // being drawn to.
    ssaoBlurTarget->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ssaoBlurProgram->use();
    bindTexture(GL_TEXTURE0, ssaoTarget->colorTexture());
    drawQuad(false);
    ShaderProgram::unuse();
    Framebuffer::unbind();
}

void EmberValeScene::renderLightingPass() {
    lightingTarget->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    lightingProgram->use();
    areaLights->uploadLights(lightingProgram);
    lightingProgram->setFloat("roughStrength", settings.roughnessStrength);
    lightingProgram->setFloat("specularStrength", settings.specularStrength);
    // These two units match the sampler numbers given to lightingProgram in buildPrograms(); the
    // occlusion used is the blurred, half-size one.
    bindTexture(GL_TEXTURE21, shadowMap->depthTexture());
    bindTexture(GL_TEXTURE27, ssaoBlurTarget->colorTexture());
    gBuffer->bindTextures();
    camera->setUniforms();
    drawQuad(false);
    ShaderProgram::unuse();
    gBuffer->unbindTextures();
}

// The light shapes and the sign are drawn into the lit image behind the scene's geometry.
void EmberValeScene::copyDepthToLightingTarget() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gBuffer->id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lightingTarget->id());
    // OpenGL accepts only GL_NEAREST for depth and requires both depth formats to match. Source
    // and destination have the same size, as attach and onResize() size both alike.
    glBlitFramebuffer(0, 0, gBuffer->width(), gBuffer->height(), 0, 0, lightingTarget->width(),
                      lightingTarget->height(), GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void EmberValeScene::renderEmissiveShapes(double time) {
    // At exactly 70.0 the second model is already drawn but the sign is not; it joins in the first
    // frame after that.
    if (time <= kSetChangeTime) {
        return;
    }
    lightShapeProgram->use();
    camera->setUniforms();
    neonSignModel->draw(lightShapeProgram, GL_TRIANGLES);
    ShaderProgram::unuse();
}

void EmberValeScene::renderToneMapping() {
    tonemapTarget->bind();
    tonemapProgram->use();
    tonemapProgram->setFloat("exposure", settings.exposure);
    tonemapProgram->setFloat("bloomStrength", settings.bloomStrength);
    tonemapProgram->setFloat("dirtMaskIntensity", settings.dirtMaskIntensity);
    bindTexture(GL_TEXTURE0, lightingTarget->colorTexture());
    // Holds this frame's bloom only because bloom->render() ran just before this pass.
    bindTexture(GL_TEXTURE1, bloom->bloomTexture());
    bindTexture(GL_TEXTURE2, lensDirtTexture->getId());
    drawQuad(false);
    ShaderProgram::unuse();
    Framebuffer::unbind();
}

void EmberValeScene::renderChromaticAberration() {
    chromaticTarget->bind();
    chromaticAberrationProgram->use();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Only the image changes per frame; the focus point keeps the centre value (0.5, 0.5) set in
    // buildPrograms().
    bindTexture(GL_TEXTURE0, tonemapTarget->colorTexture());
    drawQuad(false);
    Framebuffer::unbind();
}

void EmberValeScene::renderGrain(double time) {
    grainTarget->bind();
    grainProgram->use();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Replaces the 0.0f from buildPrograms() every frame; at scene time 5 the shader receives 15.
    grainProgram->setFloat("frameTime", static_cast<float>(time + 10.0));
    bindTexture(GL_TEXTURE0, chromaticTarget->colorTexture());
    drawQuad(false);
    Framebuffer::unbind();
}

// The whole frame squeezed into the band between the letterbox bars. A window shorter
// than both bars has no band: the viewport in effect (the full window) is kept rather
// than handing OpenGL a negative height.
void EmberValeScene::renderOutput() {
    const int bar = static_cast<int>(letterboxHeight);
    // With bars of 100 in a window 1080 high the band is 880 high and covers rows 100 to 979. The
    // bar dates from attach while the window height is the current one, so the result can be
    // negative.
    const int bandHeight = window->getHeight() - 2 * bar;
    if (bandHeight >= 0) {
        glViewport(0, bar, window->getWidth(), bandHeight);
    }
    bindTexture(GL_TEXTURE0, outputTexture(settings.outputBuffer));
    drawQuad(true);
}

// Lets the settings file show an intermediate buffer in place of the finished frame. The passes
// all run whatever the name, and the caller only borrows the returned texture.
GLuint EmberValeScene::outputTexture(const std::string& name) const {
    if (name == "tonemapped") {
        return tonemapTarget->colorTexture();
    }
    if (name == "diffuse") {
        return gBuffer->diffuseRoughnessTexture();
    }
    if (name == "normal") {
        return gBuffer->normalTexture();
    }
    if (name == "position") {
        return gBuffer->positionTexture();
    }
    if (name == "ssao") {
        // The occlusion before the blur, at half size; drawing it over the band stretches it.
        return ssaoTarget->colorTexture();
    }
    return grainTarget->colorTexture(); // "final", and anything unknown
}

// ---------------------------------------------------------------------------------------------
// Input and resize

void EmberValeScene::onKey(int key, int scancode, int action, int mods) {
    (void)scancode, (void)mods;
    // Acting on release gives one action per key press, however long the key is held and repeats.
    if (action != GLFW_RELEASE) {
        return;
    }
    if (key == GLFW_KEY_ESCAPE) {
        std::exit(0); // ends at once: the frame loop does not finish and writes no shutdown lines
    }
    // `axis` indexes the rotation vector: 0 is x, 1 is y, 2 is z.
    struct Turn {
        int key;
        int axis;
        float degrees;
    };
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
        // Changes the track's default and not a key, so the camera path itself stays as it was.
        track->defaultValue = rotation;
        std::cout << rotation.x << "," << rotation.y << ", " << rotation.z << std::endl;
        return;
    }
}

void EmberValeScene::onResize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return; // iconified: keep the targets and the projection for when the window comes back
    }
    // The render passes ask each target for its texture at every use, so they need no notice when
    // a resize replaces it.
    lightingTarget->resize(width, height);
    tonemapTarget->resize(width, height);
    bloom->resize(width, height);
    for (const std::shared_ptr<PostProcessPass>& pass : postProcessor->passes) {
        pass->target.resize(width, height);
    }
    const glm::ivec2 occlusion = occlusionSize(width, height);
    // Together with the lighting and tone mapping targets above, this is the same set that
    // createTargets() makes; a target added there belongs here too, with the same half-size rule.
    for (Framebuffer* target :
         {chromaticTarget.get(), spareTarget1.get(), grainTarget.get(), spareTarget2.get(), ssaoTarget.get(),
          ssaoBlurTarget.get(), spareTarget3.get()}) {
        const bool halfSize = target == ssaoTarget.get() || target == ssaoBlurTarget.get();
        target->resize(halfSize ? occlusion.x : width, halfSize ? occlusion.y : height);
    }
    // Has to keep the lighting target's size for the depth copy. The shadow map is left out, as
    // its size does not depend on the window.
    gBuffer->resize(width, height);
    camera->setPerspective(fieldOfView, static_cast<float>(width), static_cast<float>(height),
                           kResizeNearPlane, kFarPlane);
}

// ---------------------------------------------------------------------------------------------
// Access for tools and tests

const Framebuffer& EmberValeScene::getTarget(const std::string& name) const {
    // Points at the owning members instead of moving them. They are filled by onAttach(), so this
    // must not be called before it.
    const std::pair<const char*, const FramebufferPtr*> targets[] = {
        {"lighting", &lightingTarget}, {"tonemap", &tonemapTarget},   {"chromatic", &chromaticTarget},
        {"spare1", &spareTarget1},     {"grain", &grainTarget},       {"spare2", &spareTarget2},
        {"ssao", &ssaoTarget},         {"ssaoBlur", &ssaoBlurTarget}, {"spare3", &spareTarget3}};
    for (const auto& [targetName, target] : targets) {
        if (name == targetName) {
            return **target;
        }
    }
    // An unknown name falls back to the last image of the chain, as in outputTexture().
    return *grainTarget;
}

std::shared_ptr<ShaderProgram> EmberValeScene::getProgram(const std::string& name) const {
    // Points at the members, so only the program asked for is copied, as a shared pointer that
    // keeps it alive for the caller.
    const std::pair<const char*, const ProgramPtr*> programs[] = {{"basic", &basicProgram},
                                                                  {"grid", &gridProgram},
                                                                  {"tonemap", &tonemapProgram},
                                                                  {"depth", &depthProgram},
                                                                  {"debugDepth", &debugDepthProgram},
                                                                  {"lut", &lutProgram},
                                                                  {"chromatic", &chromaticAberrationProgram},
                                                                  {"grain", &grainProgram},
                                                                  {"crt", &crtProgram},
                                                                  {"gBuffer", &gBufferProgram},
                                                                  {"ssao", &ssaoProgram},
                                                                  {"ssaoBlur", &ssaoBlurProgram},
                                                                  {"lightShape", &lightShapeProgram},
                                                                  {"lighting", &lightingProgram}};
    for (const auto& [programName, program] : programs) {
        if (name == programName) {
            return *program;
        }
    }
    // Unlike getTarget(), an unknown name has no fallback, so callers must check for null; before
    // attach a known name gives null as well.
    return nullptr;
}
