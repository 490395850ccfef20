// EmberValeScene's first two passes: the shadow map from the far tube's light and
// the G-buffer, both drawing the set of the moment (the hall, then the vale).
#include "demo/EmberValeScene.h"

#include "demo/Sync.h"

using ev::graphics::Model;
using ev::graphics::ShaderProgram;

namespace {
// The shadow map is always rendered from this light; the geometry pass takes its
// light-space matrix from it in the hall and from the other one in the vale.
constexpr int kShadowLight = 3;
constexpr int kValeShadowMatrixLight = 1;
} // namespace

// At exactly the set change the vale is drawn already.
Model& EmberValeScene::modelAt(double time) const {
    return time < ev::sync::kSetChange.seconds ? *test2Model : *test3Model;
}

// The depth is drawn again only when what it is drawn from has changed (DrawInputs): in
// the hall and in the vale that is once, at the first frame of the set.
void EmberValeScene::renderShadowPass(Model& model) {
    programs.depth->use();
    const glm::mat4 lightSpace = areaLights->getLight(kShadowLight)->lightSpaceMatrix();
    setMatrix(programs.depth, "lightSpaceMatrix", lightSpace);
    const ev::graphics::ShadowMap& shadowMap = *targets.shadowMap;
    shadowMap.bind();
    const bool redraw =
        shadowInputs.changeTo(&model, {lightSpace}, {programs.depth->getId(), shadowMap.depthTexture()});
    if (redraw) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glViewport(0, 0, shadowMap.size(), shadowMap.size());
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    if (redraw) {
        model.draw(programs.depth, GL_TRIANGLES);
    }
    ShaderProgram::unuse();
    ev::graphics::ShadowMap::unbind();
}

// Drawn again only when the set, the camera, the light-space matrix, the programs or the
// target have changed: the camera holds still for whole shots (60 to 70 s, from 100 s on),
// where the lights change and the G-buffer does not. Returns whether it was drawn.
bool EmberValeScene::renderGeometryPass(double time, Model& model) {
    const ev::graphics::GBuffer& gBuffer = *targets.gBuffer;
    const int matrixLight = time < ev::sync::kSetChange.seconds ? kShadowLight : kValeShadowMatrixLight;
    const glm::mat4 lightSpace = areaLights->getLight(matrixLight)->lightSpaceMatrix();
    const bool redraw = geometryInputs.changeTo(
        &model, {camera->getView(), camera->getProjection(), lightSpace},
        {programs.gBuffer->getId(), programs.gBufferDepth->getId(), gBuffer.id(),
         static_cast<GLuint>(gBuffer.width()), static_cast<GLuint>(gBuffer.height())});
    bindTarget(gBuffer, !redraw);
    if (redraw) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    programs.gBuffer->use();
    if (redraw) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    setMatrix(programs.gBuffer, "lightSpaceMatrix", lightSpace);
    camera->setUniforms();
    if (redraw) {
        drawDepthFirst(model);
        model.draw(programs.gBuffer, GL_TRIANGLES);
    }
    glDepthFunc(GL_LESS);
    ShaderProgram::unuse();
    ev::graphics::GBuffer::unbind();
    return redraw;
}

// The set's surfaces overlap on screen, and the G-buffer's shading (three texture reads,
// six wide targets) is the costly part of the pass. A depth-only draw first leaves the
// nearest depth in every pixel; the real draw then passes the depth test only where it
// matches, so the rasteriser (which tests depth before shading a fragment that neither
// discards nor writes depth) shades each visible pixel once. The outputs are those of the
// plain draw: both programs compute the same invariant positions.
void EmberValeScene::drawDepthFirst(Model& model) {
    programs.gBufferDepth->use();
    camera->setUniforms();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    model.draw(programs.gBufferDepth, GL_TRIANGLES);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}
