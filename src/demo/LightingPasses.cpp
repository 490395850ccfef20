// EmberValeScene's lighting: the deferred area-light pass, then the lights' own
// shapes and, in the vale, the neon sign drawn into the lit image behind the
// scene's geometry.
#include "demo/EmberValeScene.h"

#include "demo/Sync.h"

using ev::graphics::ShaderProgram;

void EmberValeScene::renderLightingPass() {
    targets.lighting->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const ScenePrograms::Program& lighting = programs.lighting;
    lighting->use();
    areaLights->uploadLights(lighting);
    lighting->setFloat("roughStrength", settings.roughnessStrength);
    lighting->setFloat("specularStrength", settings.specularStrength);
    bindTexture(GL_TEXTURE21, targets.shadowMap->depthTexture());
    bindTexture(GL_TEXTURE27, targets.ssaoBlur->colorTexture());
    targets.gBuffer->bindTextures();
    camera->setUniforms();
    drawQuad(false);
    ShaderProgram::unuse();
    targets.gBuffer->unbindTextures();
}

// The light shapes and the sign are drawn into the lit image behind the scene's geometry.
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
