// The full-screen quad: blend and program rules, coverage and texture coordinates
// for a half size, the colour uniform, and the shared instance that other holders
// refer to.
#include "graphics/FullscreenPass.h"
#include "graphics/Framebuffer.h"
#include "graphics/Shader.h"
#include "graphics/Texture.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using namespace ev::graphics;
using ev::test::getInteger;

// Draws the shared quad into small framebuffers and checks the pixels and the GL state it leaves.
// SetUp links two caller programs with quadRender.vert: one paints quadColor, the other the
// texture coordinates. Cases either let the pass use its own program, which samples the texture
// bound to unit 0, or make one of these current before render and unuse it afterwards. Rounds that
// share a target rely on its bind to start from black. The last case checks who owns the GL names
// when a pass is copied or assigned.
class FullscreenPassTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return; // no context
        }
        // A caller's program: paints the pass colour.
        ev::test::writeTextFile(dir.file("color.frag"), "#version 450 core\n"
                                                        "uniform vec3 quadColor;\n"
                                                        "out vec4 c;\n"
                                                        "void main() { c = vec4(quadColor, 1.0); }\n");
        const std::string fragmentPath = dir.file("color.frag");
        Shader vertex(GL_VERTEX_SHADER, "assets/shader/quadRender.vert");
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
        caller = std::make_shared<ShaderProgram>();
        // Both programs attach the same vertex shader object, which stays in scope until the
        // second link.
        caller->attachShader(&vertex);
        caller->attachShader(&fragment);
        ASSERT_TRUE(caller->link());

        // Another: shows the interpolated texture coordinate as red and green.
        ev::test::writeTextFile(dir.file("uv.frag"), "#version 450 core\n"
                                                     "in vec2 TexCoords;\n"
                                                     "out vec4 c;\n"
                                                     "void main() { c = vec4(TexCoords, 0.0, 1.0); }\n");
        const std::string uvPath = dir.file("uv.frag");
        Shader uv(GL_FRAGMENT_SHADER, uvPath.c_str());
        coordinates = std::make_shared<ShaderProgram>();
        coordinates->attachShader(&vertex);
        coordinates->attachShader(&uv);
        ASSERT_TRUE(coordinates->link());
    }

    void TearDown() override {
        // SetUp can fail before there is a context, and then no GL call may be made.
        if (ev::test::glWindow().hasContext()) {
            // The blend case ends with blending on and GL_ZERO, GL_ONE set, which would make later
            // blended draws vanish.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDisable(GL_BLEND);
        }
        GlTest::TearDown();
    }

    static Texture white() {
        Texture texture;
        // White leaves the pass colour unchanged when the copy program multiplies by it.
        const unsigned char texel[] = {255, 255, 255, 255};
        texture.loadFromData(1, 1, texel);
        return texture;
    }

    ev::test::TempDir dir;
    std::shared_ptr<ShaderProgram> caller;
    std::shared_ptr<ShaderProgram> coordinates;
};

TEST_F(FullscreenPassTest, BlendAndProgramRulesInEveryCombination) {
    FullscreenPass& pass = FullscreenPass::shared();
    const Texture source = white();
    Framebuffer target(2, 2);

    for (bool useOwnProgram : {false, true}) {
        for (bool keepBlend : {false, true}) {
            for (bool blendBefore : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "own " << useOwnProgram << " keep " << keepBlend << " blend " << blendBefore);
                // Binding has to clear the target: the last round of each program expects black
                // although the round before it painted red 1.
                target.bind();
                source.bind(0);
                // This blend function keeps the destination: a quad drawn with blending on leaves no trace.
                glBlendFunc(GL_ZERO, GL_ONE);
                blendBefore ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
                caller->use();

                pass.render(useOwnProgram, keepBlend, FullscreenPassParams{});

                EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM),
                          useOwnProgram ? 0 : static_cast<GLint>(caller->getId()));
                // With keepBlend the setting comes back as it was; without it, blending ends up
                // enabled even if the caller had it off.
                EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, keepBlend ? blendBefore : true);
                EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_ZERO);
                EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE);
                EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);
                // Blending on before and kept: the draw is blended by GL_ZERO, GL_ONE and the
                // target stays black, red 0. Without keepBlend the same start gives red 1, which
                // shows that blending is off during the draw and back on after it.
                const bool drawnWithoutBlending = !keepBlend || !blendBefore;
                const float red = ev::test::readPixels(target.id(), 2, 2)[0].r;
                EXPECT_EQ(red, drawnWithoutBlending ? 1.0f : 0.0f);
                ShaderProgram::unuse();
            }
        }
    }
    Framebuffer::unbind();
}

TEST_F(FullscreenPassTest, HalfSizeScalesTheQuadAboutTheCentre) {
    FullscreenPass& pass = FullscreenPass::shared();
    const Texture source = white();
    Framebuffer target(8, 8);

    for (float half : {0.5f, 0.25f}) {
        SCOPED_TRACE(half);
        target.bind();
        source.bind(0);
        FullscreenPassParams params;
        params.halfSize = {half, half};
        params.color = {0.5f, 1.0f, 1.0f}; // the copy program multiplies by it
        pass.render(true, false, params);

        const std::vector<glm::vec4> pixels = ev::test::readPixels(target.id(), 8, 8);
        // A half size of 0.5 spans -1 to 1 in clip space and so all 8 pixels; hi is one past the
        // last covered pixel.
        const int lo = half == 0.5f ? 0 : 2, hi = half == 0.5f ? 8 : 6; // ±0.5 covers pixels 2..5
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= lo && x < hi && y >= lo && y < hi;
                const glm::vec4 p = pixels[static_cast<size_t>(y * 8 + x)];
                EXPECT_EQ(glm::vec3(p), inside ? glm::vec3(0.5f, 1, 1) : glm::vec3(0)) << x << "," << y;
            }
        }

        // The texture coordinates run from 0 to 1 across the quad, whatever its size, with
        // (0, 0) at its lower left corner: a caller's program shows them as colour.
        target.bind();
        coordinates->use();
        pass.render(false, false, params);
        ShaderProgram::unuse();
        const std::vector<glm::vec4> shown = ev::test::readPixels(target.id(), 8, 8);
        const float across = static_cast<float>(hi - lo);
        for (int y = lo; y < hi; ++y) {
            for (int x = lo; x < hi; ++x) {
                const glm::vec2 uv(shown[static_cast<size_t>(y * 8 + x)]);
                // The value is taken at the pixel centre: for half size 0.25, pixel 2 gives (2 - 2
                // + 0.5) / 4 = 0.125 and pixel 5 gives 0.875.
                EXPECT_NEAR(uv.x, (x - lo + 0.5f) / across, 1e-5f) << x << "," << y;
                EXPECT_NEAR(uv.y, (y - lo + 0.5f) / across, 1e-5f) << x << "," << y;
            }
        }
    }
    GLint sampler = -1;
    // The sampler must name unit 0, the unit to which the cases bind their source.
    glGetUniformiv(pass.getId(), pass.getUniformLocation("inTex"), &sampler);
    EXPECT_EQ(sampler, 0);
    Framebuffer::unbind();
}

TEST_F(FullscreenPassTest, ColourGoesToTheCallersProgram) {
    Framebuffer target(2, 2);
    target.bind();
    caller->use();
    FullscreenPassParams params;
    // Three different values, so swapped channels would show; each is exact in binary and can be
    // compared without a tolerance.
    params.color = {0.25f, 0.5f, 0.75f};
    FullscreenPass::shared().render(false, false, params);
    EXPECT_EQ(glm::vec3(ev::test::readPixels(target.id(), 2, 2)[3]), params.color);
    ShaderProgram::unuse();
    Framebuffer::unbind();
}

TEST_F(FullscreenPassTest, HoldersReferToTheSharedNamesWithoutOwningThem) {
    FullscreenPass& shared = FullscreenPass::shared();
    EXPECT_EQ(&shared, &FullscreenPass::shared());
    ASSERT_TRUE(glIsProgram(shared.getId()));

    GLuint ownProgram = 0, ownVao = 0;
    {
        FullscreenPass member; // as the scene constructs its own first
        ownProgram = member.getId();
        ownVao = member.getVao();
        EXPECT_NE(ownProgram, shared.getId());
        // Assignment drops the names member created and takes over the shared ones, so from here
        // on member must not delete what it holds.
        member = shared;
        EXPECT_EQ(member.getId(), shared.getId());
        EXPECT_EQ(member.getVao(), shared.getVao());
        // glIsProgram stays true for a program that is deleted while current; member was never
        // used to draw, so its program goes at once.
        EXPECT_FALSE(glIsProgram(ownProgram)) << "the unused own program is released";
        EXPECT_FALSE(glIsVertexArray(ownVao));

        FullscreenPass copy(shared);
        EXPECT_EQ(copy.getId(), shared.getId());
        EXPECT_EQ(copy.getVao(), shared.getVao());
    }
    // member and copy were destroyed at the closing brace, so their destructors have run by now.
    EXPECT_TRUE(glIsProgram(shared.getId())) << "holders never delete the shared names";
    EXPECT_TRUE(glIsVertexArray(shared.getVao()));
    // ... nor their vertex data: the shared quad still covers the target.
    const Texture source = white();
    Framebuffer target(2, 2);
    target.bind();
    source.bind(0);
    shared.render(true, false, FullscreenPassParams{});
    for (const glm::vec4& pixel : ev::test::readPixels(target.id(), 2, 2)) {
        EXPECT_EQ(glm::vec3(pixel), glm::vec3(1.0f));
    }
    Framebuffer::unbind();
}

} // namespace
