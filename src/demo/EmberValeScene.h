// The demo scene: a deferred renderer flying past a row of area lights. Attach
// builds everything; each frame runs a fixed chain of passes (shadow, G-buffer,
// SSAO and blur, LTC lighting, light shapes, bloom, tone mapping, chromatic
// aberration, grain) and shows one image inside letterbox bars. The passes are
// defined by group in GeometryPasses.cpp, SsaoPasses.cpp, LightingPasses.cpp and
// PostChain.cpp; docs/architecture.md draws which pass reads and writes what.
#pragma once

#include "app/AssetRoot.h"
#include "app/LayerBase.h"
#include "app/Window.h"
#include "demo/DrawInputs.h"
#include "demo/LightingVariants.h"
#include "demo/ScenePrograms.h"
#include "demo/SceneSettings.h"
#include "demo/SceneTargets.h"
#include "graphics/AreaLightManager.h"
#include "graphics/BloomPostProcess.h"
#include "graphics/Framebuffer.h"
#include "graphics/FullscreenPass.h"
#include "graphics/GBuffer.h"
#include "graphics/Model.h"
#include "graphics/PerspectiveCamera.h"
#include "graphics/PostProcessor.h"
#include "graphics/RenderTarget.h"
#include "graphics/ShaderProgram.h"
#include "graphics/ShadowMap.h"
#include "graphics/Texture.h"

#include "PlatformGl.h"
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class EmberValeScene : public ev::app::LayerBase {
public:
    // The scene reads everything from "assets" under the working directory, or from `assets`.
    EmberValeScene();
    explicit EmberValeScene(ev::app::AssetRoot assets);

    void onAttach(std::shared_ptr<ev::app::Window> window) override;
    void onUpdate(double time) override;
    void onRender(double time) override;
    void onResize(int width, int height) override;
    // The size-dependent targets at width × height, the camera's projection and the letterbox
    // left as they are: a viewer that draws the frame smaller than its window while it moves
    // (the final copy stretches it into the window's band) and at the window's size again
    // when it stands still, where it is the frame a scene of that size draws.
    void resizeTargets(int width, int height);
    void onKey(int key, int scancode, int action, int mods) override;

    // Puts back what the timeline's updates change (the lights' sizes and colours, the camera's
    // zoom) as attach left it, so that updating again from time 0 gives a fresh scene's frames.
    // The keyboard's turn of the start orientation stays.
    void rewind();

    // The texture the final copy shows for an `outputBuffer` value; unknown names show the finished image.
    GLuint outputTexture(const std::string& name) const;

    // Called with the pass's name after each pass of a frame (benchmarks time the passes with it).
    void setPassObserver(std::function<void(const char* pass)> observer) {
        passObserver = std::move(observer);
    }

    // The next frame draws the G-buffer and the occlusion again even if nothing they are drawn
    // from has changed (a benchmark that repeats one moment times the work of a moving camera).
    void drawGeometryAgain() {
        geometryInputs.forget();
        occlusionInputs.forget();
    }

    // What failed to load during attach (shaders, textures, models), one line each, as
    // logged; empty when everything loaded. The live demo runs on regardless; a batch
    // render should refuse to produce a film from a scene that did not load.
    const std::vector<std::string>& getLoadErrors() const { return loadErrors; }

    // Read access for tools and tests.
    const SceneSettings& getSettings() const { return settings; }
    SceneSettings& getSettings() { return settings; }
    const std::shared_ptr<ev::graphics::PerspectiveCamera>& getCamera() const { return camera; }
    // The program the lighting pass shades this frame's lights with: the lighting program,
    // or one built without the lights that are dark now (LightingVariants).
    const ScenePrograms::Program& getShadingProgram();
    const std::shared_ptr<ev::graphics::AreaLightManager>& getAreaLights() const { return areaLights; }
    const std::vector<glm::vec3>& getSsaoKernel() const { return ssaoKernel; }
    const std::vector<glm::vec3>& getSsaoNoise() const { return ssaoNoise; }
    std::int64_t getLetterboxHeight() const { return letterboxHeight; }
    // A colour target by name ("lighting", "ssaoBlur", "spare1", ...); the grain target for an unknown name.
    const ev::graphics::Framebuffer& getTarget(const std::string& name) const;
    const ev::graphics::GBuffer& getGBuffer() const { return *targets.gBuffer; }
    const ev::graphics::ShadowMap& getShadowMap() const { return *targets.shadowMap; }
    const std::shared_ptr<ev::graphics::BloomPostProcess>& getBloom() const { return bloom; }
    // The models drawn now (the two sets and the sign); a reload puts new objects in their place.
    std::vector<std::shared_ptr<ev::graphics::Model>> getModels() const {
        return {test2Model, test3Model, neonSignModel};
    }
    // A program by name ("depth", "gBuffer", "chromatic", ...); null for an unknown name.
    std::shared_ptr<ev::graphics::ShaderProgram> getProgram(const std::string& name) const;
    // Every program of the scene, in the order of the look-up table.
    std::vector<std::shared_ptr<ev::graphics::ShaderProgram>> getPrograms() const;

    // Reads the models and every texture again from their files (after the asset generator
    // rewrote them): the lens dirt and lookup images and the texture cache's entries in place,
    // the models as new objects. The old models' GL names stay, as meshes never delete theirs.
    void reloadModelsAndTextures();

private:
    using ProgramPtr = ScenePrograms::Program;

    // Assembly (EmberValeScene.cpp)
    void setUpView(int width, int height);
    void loadTexturesAndModels();
    void loadModels();
    void startCameraPath();
    void startSoundtrack() const;
    void createSsaoKernel();

    // Shadow and geometry passes (GeometryPasses.cpp)
    ev::graphics::Model& modelAt(double time) const;
    void renderShadowPass(ev::graphics::Model& model);
    bool renderGeometryPass(double time, ev::graphics::Model& model);
    void drawDepthFirst(ev::graphics::Model& model);
    // Ambient occlusion (SsaoPasses.cpp)
    bool renderSsaoPass(bool geometryDrawn);
    void renderSsaoBlurPass(bool occlusionDrawn);
    // Lighting, light shapes and the sign (LightingPasses.cpp)
    void renderLightingPass();
    void setLightingUniforms(const ScenePrograms::Program& program);
    void copyDepthToLightingTarget();
    void renderEmissiveShapes(double time);
    // Bloom, tone mapping, chromatic aberration, grain and the output (PostChain.cpp)
    void renderBloom();
    void renderToneMapping();
    void renderChromaticAberration();
    void renderGrain(double time);
    void renderOutput();

    // Shared by the passes
    // Binds `target` as its bind does; without bind's clear when the pass keeps its image.
    template <typename Target> static void bindTarget(const Target& target, bool keepImage) {
        if (keepImage) {
            ev::graphics::rendertarget::bindWithoutClear(target.id(), target.width(), target.height());
        } else {
            target.bind();
        }
    }
    void drawQuad(bool useOwnProgram);
    static void bindTexture(GLenum unit, GLuint texture);
    void setMatrix(const ProgramPtr& program, const char* name, const glm::mat4& value) const;
    void passDone(const char* pass) const {
        if (passObserver) {
            passObserver(pass);
        }
    }

    ev::app::AssetRoot assets; // first: the members after it load from it
    ev::graphics::FullscreenPass fullscreenPass;
    std::shared_ptr<ev::graphics::PerspectiveCamera> camera;
    ScenePrograms programs;
    LightingVariants lightingVariants;
    // What the shadow map, the G-buffer and the occlusion were last drawn from.
    DrawInputs shadowInputs;
    DrawInputs geometryInputs;
    DrawInputs occlusionInputs;
    SceneTargets targets;
    std::shared_ptr<ev::app::Window> window;
    std::shared_ptr<PostProcessor> postProcessor;
    float fieldOfView = 45.0f;
    std::vector<glm::vec3> ssaoNoise;
    std::vector<glm::vec3> ssaoKernel;
    std::shared_ptr<ev::graphics::Model> test2Model;
    std::shared_ptr<ev::graphics::Model> test3Model;
    std::shared_ptr<ev::graphics::Model> neonSignModel;
    std::shared_ptr<ev::animation::VectorAnimation> positionTrack;
    std::shared_ptr<ev::animation::VectorAnimation> rotationTrack;
    std::shared_ptr<ev::animation::FloatAnimation> fovTrack;
    std::shared_ptr<ev::graphics::BloomPostProcess> bloom;
    std::shared_ptr<ev::graphics::Texture> lensDirtTexture;
    std::shared_ptr<ev::graphics::Texture> lutTexture;
    std::shared_ptr<ev::graphics::AreaLightManager> areaLights;
    float letterboxFraction = 0.1f;
    std::int64_t letterboxHeight = 0;
    SceneSettings settings;
    std::vector<std::string> loadErrors;
    std::function<void(const char*)> passObserver;
};
