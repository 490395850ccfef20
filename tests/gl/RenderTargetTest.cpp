// Scene render targets: attachment formats before and after resize, what a bind
// leaves behind and the G-buffer's texture units.
#include "graphics/Framebuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/ShadowMap.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ev::graphics;
using ev::test::getInteger;
using ev::test::getVec4;
using ev::test::getViewport;
using ev::test::renderbufferParameter;
using ev::test::textureLevelParameter;

// Creates render targets on a live context and asks OpenGL what they hold instead of relying on
// the classes' own getters. The expect helpers compare the attached object, its format and its
// size with the wanted values; the framebuffer is queried by name, so the current binding, which
// several tests check, stays as it was. The remaining tests first set recognisable global state,
// then call bind or unbind and look at what has changed and what has not.
GLint attachmentObject(GLuint framebuffer, GLenum attachment) {
    GLint name = -1;
    glGetNamedFramebufferAttachmentParameteriv(framebuffer, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                               &name);
    return name;
}

GLint polygonMode() {
    // The query may write a front and a back value, so there is room for both; the tests set both
    // faces together, which makes the first enough.
    GLint modes[2] = {-1, -1};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0];
}

struct Expected {
    GLuint texture;
    GLenum attachment;
    GLint internalFormat;
};

void expectTexture(const Expected& e, GLuint framebuffer, int width, int height) {
    // The helper is called in loops, so a failure needs to say which attachment it concerns;
    // colour attachment 2 prints as 0x8ce2.
    SCOPED_TRACE(testing::Message() << "attachment 0x" << std::hex << e.attachment);
    EXPECT_EQ(attachmentObject(framebuffer, e.attachment), static_cast<GLint>(e.texture));
    EXPECT_EQ(textureLevelParameter(e.texture, GL_TEXTURE_INTERNAL_FORMAT), e.internalFormat);
    EXPECT_EQ(textureLevelParameter(e.texture, GL_TEXTURE_WIDTH), width);
    EXPECT_EQ(textureLevelParameter(e.texture, GL_TEXTURE_HEIGHT), height);
}

void expectDepthStencil(GLuint framebuffer, GLuint renderbuffer, int width, int height) {
    EXPECT_EQ(attachmentObject(framebuffer, GL_DEPTH_STENCIL_ATTACHMENT), static_cast<GLint>(renderbuffer));
    EXPECT_EQ(renderbufferParameter(renderbuffer, GL_RENDERBUFFER_INTERNAL_FORMAT), GL_DEPTH24_STENCIL8);
    EXPECT_EQ(renderbufferParameter(renderbuffer, GL_RENDERBUFFER_WIDTH), width);
    EXPECT_EQ(renderbufferParameter(renderbuffer, GL_RENDERBUFFER_HEIGHT), height);
}

class RenderTargetTest : public ev::test::GlTest {};

TEST_F(RenderTargetTest, FramebufferFormatsFollowResize) {
    testing::internal::CaptureStdout();
    Framebuffer target(16, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "complete, so nothing is logged";
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);

    for (auto [w, h] : {std::pair{16, 8}, std::pair{5, 3}}) {
        // Only the second pass resizes (5 against 16), so the first one checks the target as
        // constructed. Width and height differ in both sizes, which exposes a swap of the two.
        if (w != target.width()) {
            target.resize(w, h);
            EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
            EXPECT_EQ(getViewport(), glm::ivec4(0, 0, w, h)) << "resize binds (and so sets the viewport)";
        }
        EXPECT_EQ(target.width(), w);
        EXPECT_EQ(target.height(), h);
        // Ids are asked for again in each pass, so the check holds whether or not resize creates
        // new objects.
        expectTexture({target.colorTexture(), GL_COLOR_ATTACHMENT0, GL_RGBA32F}, target.id(), w, h);
        expectDepthStencil(target.id(), target.depthStencilRenderbuffer(), w, h);
        EXPECT_EQ(glCheckNamedFramebufferStatus(target.id(), GL_FRAMEBUFFER),
                  GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    GLint filter = 0, wrap = 0;
    glGetTextureParameteriv(target.colorTexture(), GL_TEXTURE_MIN_FILTER, &filter);
    glGetTextureParameteriv(target.colorTexture(), GL_TEXTURE_WRAP_T, &wrap);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
}

TEST_F(RenderTargetTest, GBufferFormatsFollowResize) {
    GBuffer gBuffer(8, 4);
    for (auto [w, h] : {std::pair{8, 4}, std::pair{3, 7}}) {
        if (w != gBuffer.width()) {
            gBuffer.resize(w, h);
        }
        // The table is rebuilt after the resize for the same reason: texture ids from the first
        // pass might no longer be valid.
        const Expected attachments[] = {
            {gBuffer.positionTexture(), GL_COLOR_ATTACHMENT0, GL_RGBA32F},
            {gBuffer.normalTexture(), GL_COLOR_ATTACHMENT1, GL_RGBA16F},
            {gBuffer.diffuseRoughnessTexture(), GL_COLOR_ATTACHMENT2, GL_RGBA}, // unsized, as requested
            {gBuffer.lightSpacePositionTexture(), GL_COLOR_ATTACHMENT3, GL_RGBA32F},
            {gBuffer.ssaoNormalTexture(), GL_COLOR_ATTACHMENT4, GL_RGBA16F},
            {gBuffer.ssaoPositionTexture(), GL_COLOR_ATTACHMENT5, GL_RGBA32F},
        };
        for (const Expected& e : attachments) {
            expectTexture(e, gBuffer.id(), w, h);
        }
        expectDepthStencil(gBuffer.id(), gBuffer.depthRenderbuffer(), w, h);
        EXPECT_EQ(glCheckNamedFramebufferStatus(gBuffer.id(), GL_FRAMEBUFFER),
                  GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    // Draw buffers are state of the framebuffer bound for drawing, so it has to be bound for the
    // query. Output i must write to colour attachment i, or the textures would receive each
    // other's data.
    glBindFramebuffer(GL_FRAMEBUFFER, gBuffer.id());
    for (GLint i = 0; i < 6; ++i) {
        EXPECT_EQ(getInteger(GL_DRAW_BUFFER0 + i), GL_COLOR_ATTACHMENT0 + i) << "output " << i;
    }
    GBuffer::unbind();
}

TEST_F(RenderTargetTest, IncompleteTargetsAreReportedOnceAtConstruction) {
    // A minimised window gives zero sizes, which make every attachment incomplete.
    testing::internal::CaptureStdout();
    Framebuffer target(0, 0);
    // Comparing the whole output also shows that the message is printed a single time.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Ember Vale][ERROR]: FRAMEBUFFER: Framebuffer is not complete!\n");
    testing::internal::CaptureStdout();
    GBuffer gBuffer(0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Framebuffer not complete!\n") << "untagged";
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(RenderTargetTest, BindClearsWithThePreviousColourThenLeavesBlackAndFill) {
    Framebuffer target(4, 4);
    GBuffer gBuffer(4, 4);
    struct Case {
        const char* name;
        std::function<void()> bind;
        GLuint framebuffer;
        GLuint colour;
    };
    const Case cases[] = {
        {"Framebuffer", [&] { target.bind(); }, target.id(), target.colorTexture()},
        {"GBuffer", [&] { gBuffer.bind(); }, gBuffer.id(), gBuffer.normalTexture()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three settings differ from what bind must leave behind. They are set again for every
        // case because the previous bind has already replaced them with black, fill mode and a 4x4
        // viewport.
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glViewport(1, 2, 3, 4);
        c.bind();
        EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(c.framebuffer));
        EXPECT_EQ(getViewport(), glm::ivec4(0, 0, 4, 4));
        EXPECT_EQ(getVec4(GL_COLOR_CLEAR_VALUE), glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(polygonMode(), GL_FILL);
        // Blue is 0.75 only if the clear ran before the clear colour was reset to black; in the
        // opposite order it would be 0.
        for (const glm::vec4& texel : ev::test::readTextureRgba(c.colour)) {
            EXPECT_NEAR(texel.b, 0.75f, 1e-3f) << "cleared with the colour current before the bind";
        }
        Framebuffer::unbind();
    }
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(RenderTargetTest, GBufferTexturesGoToTheirUnitsAndBack) {
    GBuffer gBuffer(2, 2);
    GLuint marker = 0;
    glGenTextures(1, &marker);
    glActiveTexture(GL_TEXTURE27);
    // A texture on unit 27, in the gap between the G-buffer's units 26 and 29, reveals any write
    // to that unit.
    glBindTexture(GL_TEXTURE_2D, marker);

    gBuffer.bindTextures();
    const std::pair<GLenum, GLuint> bound[] = {
        {22, gBuffer.positionTexture()},
        {23, gBuffer.normalTexture()},
        {24, gBuffer.diffuseRoughnessTexture()},
        {25, gBuffer.lightSpacePositionTexture()},
        {26, gBuffer.ssaoNormalTexture()},
        {29, gBuffer.ssaoPositionTexture()},
        {27, marker}, // the blurred SSAO unit is not touched
    };
    for (const auto& [unit, texture] : bound) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture)) << "unit " << unit;
    }
    gBuffer.unbindTextures();
    // The six G-buffer units must be empty again while unit 27 still holds the marker.
    for (const auto& [unit, texture] : bound) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(getInteger(GL_TEXTURE_BINDING_2D), unit == 27 ? static_cast<GLint>(marker) : 0)
            << "unit " << unit;
    }
    // The marker is the last entry of the table, so unit 27 is still active here and this call
    // releases it. Reordering the table would unbind a different unit. Unit 0 is made active again
    // at the end for whatever runs next.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &marker);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(RenderTargetTest, ShadowMapIsDepthOnlyAndItsBindTouchesNoViewport) {
    ShadowMap shadow(32);
    EXPECT_EQ(shadow.size(), 32);
    expectTexture({shadow.depthTexture(), GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT}, shadow.id(), 32, 32);
    glm::vec4 border(0.0f);
    glGetTextureParameterfv(shadow.depthTexture(), GL_TEXTURE_BORDER_COLOR, &border[0]);
    // With clamping to the border, a lookup outside the map returns 1, the farthest depth.
    EXPECT_EQ(border, glm::vec4(1.0f));
    GLint wrap = 0;
    glGetTextureParameteriv(shadow.depthTexture(), GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP_TO_BORDER);

    // A viewport unlike the map's 32x32 shows that bind leaves it alone, so a caller that renders
    // into the map has to set the viewport itself.
    glViewport(1, 2, 3, 4);
    glClearColor(1, 1, 1, 1);
    shadow.bind();
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(shadow.id()));
    EXPECT_EQ(getViewport(), glm::ivec4(1, 2, 3, 4));
    // Alpha becomes 0 here, unlike the other targets, whose bind leaves it at 1.
    EXPECT_EQ(getVec4(GL_COLOR_CLEAR_VALUE), glm::vec4(0, 0, 0, 0));
    // There is no colour attachment, so both drawing to and reading from colour buffers are
    // switched off.
    EXPECT_EQ(getInteger(GL_DRAW_BUFFER), GL_NONE);
    EXPECT_EQ(getInteger(GL_READ_BUFFER), GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    ShadowMap::unbind();
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
}

} // namespace
