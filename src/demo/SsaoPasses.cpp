// EmberValeScene's ambient occlusion: the SSAO pass over the G-buffer and its blur.
#include "demo/EmberValeScene.h"

using ev::graphics::Framebuffer;

void EmberValeScene::renderSsaoPass() {
    targets.ssao->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const ScenePrograms::Program& ssao = programs.ssao;
    ssao->use();
    ssao->setFloat("radius", settings.ssaoRadius);
    ssao->setFloat("bias", settings.ssaoBias);
    ssao->setFloat("magnitude", settings.ssaoMagnitude);
    ssao->setFloat("contrast", settings.ssaoContrast);
    targets.gBuffer->bindTextures();
    camera->setUniforms();
    drawQuad(false);
    targets.gBuffer->unbindTextures();
    Framebuffer::unbind();
}

void EmberValeScene::renderSsaoBlurPass() {
    targets.ssaoBlur->bind();
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    programs.ssaoBlur->use();
    bindTexture(GL_TEXTURE0, targets.ssao->colorTexture());
    drawQuad(false);
    ev::graphics::ShaderProgram::unuse();
    Framebuffer::unbind();
}
