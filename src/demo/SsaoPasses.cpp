// EmberValeScene's ambient occlusion: the SSAO pass over the G-buffer and its blur.
#include "demo/EmberValeScene.h"

using ev::graphics::Framebuffer;

// Both passes are drawn again only when the G-buffer was, or when their settings, programs
// or targets have changed; otherwise their images are the ones they would draw.
bool EmberValeScene::renderSsaoPass(bool geometryDrawn) {
    const Framebuffer& target = *targets.ssao;
    const ScenePrograms::Program& ssao = programs.ssao;
    const bool redraw =
        occlusionInputs.changeTo(
            nullptr, {},
            {ssao->getId(), programs.ssaoBlur->getId(), target.id(), targets.ssaoBlur->id(),
             static_cast<GLuint>(target.width()), static_cast<GLuint>(target.height())},
            {settings.ssaoRadius, settings.ssaoBias, settings.ssaoMagnitude, settings.ssaoContrast}) ||
        geometryDrawn;
    bindTarget(target, !redraw);
    if (redraw) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ssao->use();
    ssao->setFloat("radius", settings.ssaoRadius);
    ssao->setFloat("bias", settings.ssaoBias);
    ssao->setFloat("magnitude", settings.ssaoMagnitude);
    ssao->setFloat("contrast", settings.ssaoContrast);
    targets.gBuffer->bindTextures();
    camera->setUniforms();
    if (redraw) {
        drawQuad(false);
    }
    targets.gBuffer->unbindTextures();
    Framebuffer::unbind();
    return redraw;
}

void EmberValeScene::renderSsaoBlurPass(bool occlusionDrawn) {
    bindTarget(*targets.ssaoBlur, !occlusionDrawn);
    if (occlusionDrawn) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    programs.ssaoBlur->use();
    bindTexture(GL_TEXTURE0, targets.ssao->colorTexture());
    if (occlusionDrawn) {
        drawQuad(false);
    }
    ev::graphics::ShaderProgram::unuse();
    Framebuffer::unbind();
}
