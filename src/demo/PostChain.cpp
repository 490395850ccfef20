// EmberValeScene's post-processing chain: bloom from the lit image, tone mapping
// with the lens dirt, chromatic aberration, film grain, and the final copy of the
// image `outputBuffer` names into the band between the letterbox bars.
#include "demo/EmberValeScene.h"

using ev::graphics::Framebuffer;
using ev::graphics::ShaderProgram;

namespace {
constexpr double kBloomFilterRadius = 0.000001;
}

void EmberValeScene::renderBloom() {
    bloom->render(targets.lighting->colorTexture(), kBloomFilterRadius);
}

void EmberValeScene::renderToneMapping() {
    targets.tonemap->bind();
    const ScenePrograms::Program& tonemap = programs.tonemap;
    tonemap->use();
    tonemap->setFloat("exposure", settings.exposure);
    tonemap->setFloat("bloomStrength", settings.bloomStrength);
    tonemap->setFloat("dirtMaskIntensity", settings.dirtMaskIntensity);
    bindTexture(GL_TEXTURE0, targets.lighting->colorTexture());
    bindTexture(GL_TEXTURE1, bloom->bloomTexture());
    bindTexture(GL_TEXTURE2, lensDirtTexture->getId());
    drawQuad(false);
    ShaderProgram::unuse();
    Framebuffer::unbind();
}

void EmberValeScene::renderChromaticAberration() {
    targets.chromatic->bind();
    programs.chromaticAberration->use();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    bindTexture(GL_TEXTURE0, targets.tonemap->colorTexture());
    drawQuad(false);
    Framebuffer::unbind();
}

void EmberValeScene::renderGrain(double time) {
    targets.grain->bind();
    programs.grain->use();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    programs.grain->setFloat("frameTime", static_cast<float>(time + 10.0));
    bindTexture(GL_TEXTURE0, targets.chromatic->colorTexture());
    drawQuad(false);
    Framebuffer::unbind();
}

// The whole frame squeezed into the band between the letterbox bars. A window shorter
// than both bars has no band: the viewport in effect (the full window) is kept rather
// than handing OpenGL a negative height.
void EmberValeScene::renderOutput() {
    const int bar = static_cast<int>(letterboxHeight);
    const int bandHeight = window->getHeight() - 2 * bar;
    if (bandHeight >= 0) {
        glViewport(0, bar, window->getWidth(), bandHeight);
    }
    bindTexture(GL_TEXTURE0, outputTexture(settings.outputBuffer));
    drawQuad(true);
}

GLuint EmberValeScene::outputTexture(const std::string& name) const {
    if (name == "tonemapped") {
        return targets.tonemap->colorTexture();
    }
    if (name == "diffuse") {
        return targets.gBuffer->diffuseRoughnessTexture();
    }
    if (name == "normal") {
        return targets.gBuffer->normalTexture();
    }
    if (name == "position") {
        return targets.gBuffer->positionTexture();
    }
    if (name == "ssao") {
        return targets.ssao->colorTexture();
    }
    return targets.grain->colorTexture(); // "final", and anything unknown
}
