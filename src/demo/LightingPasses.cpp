// EmberValeScene's lighting: the deferred area-light pass, then the lights' own
// shapes and, in the vale, the neon sign drawn into the lit image behind the
// scene's geometry.
#include "demo/EmberValeScene.h"

#include "demo/Sync.h"

using ev::graphics::ShaderProgram;

// The scene's depth goes into the lit image first: the light shapes and the sign are
// drawn behind the geometry later, and the lighting itself skips the background. Its
// full-screen quad lies on the far plane (depth range 1..1) and passes only where
// geometry is nearer, so the rasteriser, which tests depth before it shades, never runs
// the costly shading for the sky. The background keeps the clear colour, the same black
// the shader gives a pixel without a surface.
void EmberValeScene::renderLightingPass() {
    targets.lighting->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    copyDepthToLightingTarget();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    glDepthRange(1.0, 1.0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // The lighting program always receives the frame's lights; a reduced one that leaves
    // out the dark lights does the shading when there is one.
    const ScenePrograms::Program& shading = getShadingProgram();
    setLightingUniforms(programs.lighting);
    if (shading != programs.lighting) {
        setLightingUniforms(shading);
    }
    bindTexture(GL_TEXTURE21, targets.shadowMap->depthTexture());
    bindTexture(GL_TEXTURE27, targets.ssaoBlur->colorTexture());
    targets.gBuffer->bindTextures();
    drawQuad(false);
    glDepthRange(0.0, 1.0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    ShaderProgram::unuse();
    targets.gBuffer->unbindTextures();
}

const ScenePrograms::Program& EmberValeScene::getShadingProgram() {
    return lightingVariants.select(programs, *areaLights);
}

// Leaves `program` in use.
void EmberValeScene::setLightingUniforms(const ScenePrograms::Program& program) {
    program->use();
    areaLights->uploadLights(program);
    program->setFloat("roughStrength", settings.roughnessStrength);
    program->setFloat("specularStrength", settings.specularStrength);
    camera->setUniforms();
}

void EmberValeScene::copyDepthToLightingTarget() {
    const ev::graphics::GBuffer& gBuffer = *targets.gBuffer;
    const ev::graphics::Framebuffer& lit = *targets.lighting;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gBuffer.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, lit.id());
    glBlitFramebuffer(0, 0, gBuffer.width(), gBuffer.height(), 0, 0, lit.width(), lit.height(),
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// The sign comes on strictly after the set change.
void EmberValeScene::renderEmissiveShapes(double time) {
    if (time <= ev::sync::kSetChange.seconds) {
        return;
    }
    programs.lightShape->use();
    camera->setUniforms();
    neonSignModel->draw(programs.lightShape, GL_TRIANGLES);
    ShaderProgram::unuse();
}
