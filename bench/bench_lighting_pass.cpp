// The deferred area-light pass (assets/shader/area_light_ggx.*) of the demo
// scene on its own, with the scene's five lights as its timeline sets them in the
// hall (45 s: four tubes on) and in the vale (75 s: four small panels and the sky
// panel), against a plain full-screen copy timed in the same run, on two G-buffers:
//  - scene:   the G-buffer, shadow map and occlusion of the scene's own frame;
//  - covered: a gently curved floor under the lights that covers every pixel, so
//             that every pixel shades every light (the worst case);
// each with every light shaded ("all") and with the lights that are dark at that time
// left out of the program ("lit"), as the scene's lighting pass does.
// Run from the repository root, with a display (Xvfb will do):
//   bench_lighting_pass [repetitions] [width height]
#include "GlErrorCounter.h"
#include "PassClock.h"
#include "SceneRig.h"
#include "Statistics.h"

#include "graphics/Framebuffer.h"
#include "graphics/FullscreenPass.h"
#include "graphics/GBuffer.h"
#include "graphics/RenderTarget.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using ev::graphics::Framebuffer;
using ev::graphics::GBuffer;

constexpr double kHallTime = 45.0;
constexpr double kValeTime = 75.0;
constexpr float kCoveredOcclusion = 0.8f;
const ev::graphics::FullscreenPassParams kQuad{{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}};

// What the lighting pass reads besides the lights.
struct LightingInputs {
    const GBuffer& gBuffer;
    GLuint occlusion;
};

// The scene's lighting pass, drawn into `target` with the scene's state, with the full
// lighting program or the one without the lights that are dark at the scene time.
void drawLighting(EmberValeScene& scene, const LightingInputs& in, const Framebuffer& target, bool litOnly) {
    target.bind();
    glEnable(GL_DEPTH_TEST); // as the scene has it
    glDisable(GL_CULL_FACE);
    const std::shared_ptr<ev::graphics::ShaderProgram> program =
        litOnly ? scene.getShadingProgram() : scene.getProgram("lighting");
    program->use();
    scene.getAreaLights()->uploadLights(program);
    program->setFloat("roughStrength", scene.getSettings().roughnessStrength);
    program->setFloat("specularStrength", scene.getSettings().specularStrength);
    glActiveTexture(GL_TEXTURE21);
    glBindTexture(GL_TEXTURE_2D, scene.getShadowMap().depthTexture());
    glActiveTexture(GL_TEXTURE27);
    glBindTexture(GL_TEXTURE_2D, in.occlusion);
    in.gBuffer.bindTextures();
    scene.getCamera()->setUniforms();
    ev::graphics::FullscreenPass::shared().render(false, false, kQuad);
    ev::graphics::ShaderProgram::unuse();
    in.gBuffer.unbindTextures();
    Framebuffer::unbind();
}

// A plain textured copy: no clear, no depth test.
void drawCopy(GLuint source, const Framebuffer& target) {
    ev::graphics::rendertarget::bindWithoutClear(target.id(), target.width(), target.height());
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    ev::graphics::FullscreenPass::shared().render(true, false, kQuad);
    Framebuffer::unbind();
}

template <typename Draw> double timed(Draw draw) {
    ev::bench::PassClock clock;
    clock.start();
    draw();
    clock.lap("pass");
    return clock.total();
}

template <typename Data> void upload(GLuint texture, int width, int height, GLenum type, const Data& data) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, type, data.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A floor below the lights of both sets, rippled across x, filling the G-buffer.
void fillCovered(const GBuffer& g, const glm::mat4& lightSpace) {
    const int w = g.width(), h = g.height();
    std::vector<glm::vec4> position, normal, lightClip;
    std::vector<unsigned char> diffuseRoughness;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / float(w), v = float(y) / float(h);
            const glm::vec4 p(-1500.0f + 3000.0f * u, 40.0f * std::sin(12.0f * u), -5000.0f * v, 1.0f);
            position.push_back(p);
            normal.emplace_back(glm::normalize(glm::vec3(-0.4f * std::cos(12.0f * u), 1.0f, 0.0f)), 1.0f);
            lightClip.push_back(lightSpace * p);
            for (int c : {180, 160, 140, 60 + (x * 7 + y * 3) % 160}) {
                diffuseRoughness.push_back(static_cast<unsigned char>(c));
            }
        }
    }
    upload(g.positionTexture(), w, h, GL_FLOAT, position);
    upload(g.normalTexture(), w, h, GL_FLOAT, normal);
    upload(g.lightSpacePositionTexture(), w, h, GL_FLOAT, lightClip);
    upload(g.diffuseRoughnessTexture(), w, h, GL_UNSIGNED_BYTE, diffuseRoughness);
}

struct Timing {
    std::vector<double> lighting, copy;
};

void report(const char* set, const char* gBuffer, const char* shaded, const Timing& t) {
    const double lighting = ev::bench::median(t.lighting), copy = ev::bench::median(t.copy);
    std::printf("%-5s %-8s %-6s %9.2f %9.2f %9.2f %9.2f %8.1f\n", set, gBuffer, shaded, lighting,
                *std::min_element(t.lighting.begin(), t.lighting.end()), copy,
                *std::min_element(t.copy.begin(), t.copy.end()), lighting / copy);
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int width = argc > 3 ? std::atoi(argv[2]) : 640;
    const int height = argc > 3 ? std::atoi(argv[3]) : 360;
    ev::bench::SceneRig rig(width, height);
    if (!rig.ok()) {
        std::fprintf(stderr, "no OpenGL 4.5 context (is a display available?)\n");
        return 1;
    }
    ev::bench::GlErrorCounter errors;
    const std::shared_ptr<EmberValeScene> scene = rig.attach();
    ev::app::SceneHost host = rig.host(scene);
    const GBuffer covered(width, height);
    const Framebuffer coveredOcclusion(width, height), lit(width, height), copied(width, height);
    glClearColor(kCoveredOcclusion, kCoveredOcclusion, kCoveredOcclusion, 1.0f);
    coveredOcclusion.bind(); // clears to the occlusion value, leaves black behind
    Framebuffer::unbind();

    std::printf("lighting pass at %dx%d, %d runs each, ms\n", width, height, repetitions);
    std::printf("%-5s %-8s %-6s %9s %9s %9s %9s %8s\n", "set", "G-buffer", "lights", "median", "min", "copy",
                "min", "ratio");
    for (const auto& [set, time] : {std::pair{"hall", kHallTime}, std::pair{"vale", kValeTime}}) {
        for (int i = 0; i < 2; ++i) {
            host.step(time); // the scene's own G-buffer, shadow map and occlusion
        }
        fillCovered(covered, scene->getAreaLights()->getLight(3)->lightSpaceMatrix());
        const LightingInputs sceneInputs{scene->getGBuffer(), scene->getTarget("ssaoBlur").colorTexture()};
        const LightingInputs coveredInputs{covered, coveredOcclusion.colorTexture()};
        // "all": every light shaded; "lit": the lights dark at this time left out, as the
        // scene's own lighting pass does.
        for (const bool litOnly : {false, true}) {
            Timing onScene, onCovered;
            // Warm-up: programs are built and compiled for the GL's state on first use.
            const double first = timed([&] { drawLighting(*scene, sceneInputs, lit, litOnly); });
            if (litOnly) {
                std::printf("%-5s first frame with the lit-only program (built, compiled): %.0f ms\n", set,
                            first);
            }
            drawCopy(lit.colorTexture(), copied);
            // Interleaved, so that a busy machine slows all three alike.
            for (int i = 0; i < repetitions; ++i) {
                onScene.lighting.push_back(timed([&] { drawLighting(*scene, sceneInputs, lit, litOnly); }));
                onScene.copy.push_back(timed([&] { drawCopy(lit.colorTexture(), copied); }));
                onCovered.lighting.push_back(
                    timed([&] { drawLighting(*scene, coveredInputs, lit, litOnly); }));
                onCovered.copy.push_back(onScene.copy.back());
            }
            report(set, "scene", litOnly ? "lit" : "all", onScene);
            report(set, "covered", litOnly ? "lit" : "all", onCovered);
        }
    }
    std::printf("GL errors: %zu%s%s\n", errors.count(), errors.count() ? ", first: " : "",
                errors.first().c_str());
    return errors.count() == 0 ? 0 : 1;
}
