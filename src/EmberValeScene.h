// The demo scene: a deferred renderer flying past a row of area lights. Attach
// builds everything; each frame runs a fixed chain of passes (shadow, G-buffer,
// SSAO and blur, LTC lighting, light shapes, bloom, tone mapping, chromatic
// aberration, grain) and shows one image inside letterbox bars.
#pragma once

#include "SceneSettings.h"
#include "app/LayerBase.h"
#include "app/Window.h"
#include "graphics/AreaLightManager.h"
#include "graphics/BloomPostProcess.h"
#include "graphics/Framebuffer.h"
#include "graphics/FullscreenPass.h"
#include "graphics/GBuffer.h"
#include "graphics/Model.h"
#include "graphics/PerspectiveCamera.h"
#include "graphics/PostProcessor.h"
#include "graphics/ShaderProgram.h"
#include "graphics/ShadowMap.h"
#include "graphics/Texture.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class EmberValeScene : public ev::app::LayerBase {
public:
    EmberValeScene();

    void onAttach(std::shared_ptr<ev::app::Window> window) override;
    void onUpdate(double time) override;
    void onRender(double time) override;
    void onResize(int width, int height) override;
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

    // Read access for tools and tests.
    const SceneSettings& getSettings() const { return settings; }
    SceneSettings& getSettings() { return settings; }
    const std::shared_ptr<ev::graphics::PerspectiveCamera>& getCamera() const { return camera; }
    const std::shared_ptr<ev::graphics::AreaLightManager>& getAreaLights() const { return areaLights; }
    const std::vector<glm::vec3>& getSsaoKernel() const { return ssaoKernel; }
    const std::vector<glm::vec3>& getSsaoNoise() const { return ssaoNoise; }
    std::int64_t getLetterboxHeight() const { return letterboxHeight; }
    const ev::graphics::Framebuffer& getTarget(const std::string& name) const;
    const ev::graphics::GBuffer& getGBuffer() const { return *gBuffer; }
    const ev::graphics::ShadowMap& getShadowMap() const { return *shadowMap; }
    const std::shared_ptr<ev::graphics::BloomPostProcess>& getBloom() const { return bloom; }
    std::shared_ptr<ev::graphics::ShaderProgram> getProgram(const std::string& name) const;

private:
    using ProgramPtr = std::shared_ptr<ev::graphics::ShaderProgram>;
    using FramebufferPtr = std::unique_ptr<ev::graphics::Framebuffer>;

    static glm::ivec2 occlusionSize(int width, int height);
    void createTargets(int width, int height);
    void buildPrograms();
    void loadModels();
    void addLights();
    void createSsaoKernel();

    ev::graphics::Model& modelAt(double time) const;
    void renderShadowPass(ev::graphics::Model& model);
    void renderGeometryPass(double time, ev::graphics::Model& model);
    void renderSsaoPass();
    void renderSsaoBlurPass();
    void renderLightingPass();
    void copyDepthToLightingTarget();
    void renderEmissiveShapes(double time);
    void renderToneMapping();
    void renderChromaticAberration();
    void renderGrain(double time);
    void renderOutput();
    void drawQuad(bool useOwnProgram);
    void passDone(const char* pass) const {
        if (passObserver) {
            passObserver(pass);
        }
    }
    void setMatrix(const ProgramPtr& program, const char* name, const glm::mat4& value) const;

    ev::graphics::FullscreenPass fullscreenPass;
    std::shared_ptr<ev::graphics::PerspectiveCamera> camera;
    ProgramPtr basicProgram;
    ProgramPtr gridProgram;
    ProgramPtr tonemapProgram;
    ProgramPtr depthProgram;
    ProgramPtr debugDepthProgram;
    ProgramPtr lutProgram;
    ProgramPtr chromaticAberrationProgram;
    ProgramPtr grainProgram;
    ProgramPtr crtProgram;
    ProgramPtr gBufferProgram;
    ProgramPtr ssaoProgram;
    ProgramPtr ssaoBlurProgram;
    ProgramPtr lightShapeProgram;
    std::unique_ptr<ev::graphics::ShadowMap> shadowMap;
    FramebufferPtr lightingTarget;
    FramebufferPtr tonemapTarget;
    FramebufferPtr chromaticTarget;
    FramebufferPtr spareTarget1;
    FramebufferPtr grainTarget;
    FramebufferPtr spareTarget2;
    FramebufferPtr ssaoTarget;
    FramebufferPtr ssaoBlurTarget;
    FramebufferPtr spareTarget3;
    std::unique_ptr<ev::graphics::GBuffer> gBuffer;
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
    ProgramPtr lightingProgram;
    float letterboxFraction = 0.1f;
    std::int64_t letterboxHeight = 0;
    SceneSettings settings;
    std::function<void(const char*)> passObserver;
};
