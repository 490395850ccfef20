// Bloom: the sizes of the mip chain, the state a render leaves, what the two
// sweeps put into level 0, and resizing.
#include "graphics/BloomFramebuffer.h"
#include "graphics/BloomPostProcess.h"
#include "graphics/Framebuffer.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ev::graphics;
using ev::test::getInteger;
using ev::test::textureLevelParameter;

// Builds bloom chains at several sizes and reads the results back from the driver: level sizes,
// pixels, bindings and object names. The render case feeds a source framebuffer with one bright
// spot through BloomPostProcess and inspects level 0, the texture that bloomTexture returns. Level
// sizes are kept as floats while the textures have whole sizes, so a chain can end in levels with
// no texels, and the cases check that such chains still resize and render.
class BloomTest : public ev::test::GlTest {};

TEST_F(BloomTest, ChainHalvesFloatSizesAndTruncatesTextures) {
    testing::internal::CaptureStdout();
    BloomPostProcess bloom(1920, 1080);
    // An incomplete framebuffer is reported on standard output, so an empty capture means the
    // chain was accepted even though its last two levels have no texels.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const std::vector<BloomMip>& mips = bloom.getFramebuffer().mips();
    ASSERT_EQ(mips.size(), 12u);
    const int widths[] = {960, 480, 240, 120, 60, 30, 15, 7, 3, 1, 0, 0};
    // 1080 halves to 540, 270, 135 and then 67.5, whose texture is 67 texels high. The next level
    // comes from 67.5, not 67, so its size is 33.75 and its texture 33.
    const int heights[] = {540, 270, 135, 67, 33, 16, 8, 4, 2, 1, 0, 0};
    glm::vec2 exact(1920.0f, 1080.0f);
    for (size_t n = 0; n < mips.size(); ++n) {
        SCOPED_TRACE(n);
        // Halving a float of this range loses no bits, so the sizes can be compared exactly.
        exact *= 0.5f;
        EXPECT_EQ(mips[n].size, exact);
        EXPECT_EQ(textureLevelParameter(mips[n].texture, GL_TEXTURE_WIDTH), widths[n]);
        EXPECT_EQ(textureLevelParameter(mips[n].texture, GL_TEXTURE_HEIGHT), heights[n]);
        if (widths[n] > 0) {
            EXPECT_EQ(textureLevelParameter(mips[n].texture, GL_TEXTURE_INTERNAL_FORMAT), GL_R11F_G11F_B10F);
        }
    }
    EXPECT_EQ(mips[3].size, glm::vec2(120.0f, 67.5f));
    EXPECT_EQ(mips[11].size, glm::vec2(0.46875f, 0.263671875f));
    EXPECT_EQ(bloom.bloomTexture(), mips[0].texture);
    EXPECT_EQ(bloom.getViewportSize(), glm::vec2(1920, 1080));
}

TEST_F(BloomTest, RenderSpreadsABrightSpotAndLeavesTheExpectedState) {
    // A 64 × 32 source: levels 32 × 16 down to 1 × 0.5, so the chain also holds empty levels.
    Framebuffer source(64, 32);
    std::vector<float> pixels(64 * 32 * 4, 0.0f);
    // Source texels 31 and 32 by 15 and 16 straddle the centre, so halving the coordinates puts
    // one of them in each of the level 0 texels 15 and 16 by 7 and 8 summed below.
    for (int y = 15; y <= 16; ++y) {
        for (int x = 31; x <= 32; ++x) {
            for (int c = 0; c < 4; ++c) {
                pixels[static_cast<size_t>((y * 64 + x) * 4 + c)] = 8.0f;
            }
        }
    }
    glTextureSubImage2D(source.colorTexture(), 0, 0, 0, 64, 32, GL_RGBA, GL_FLOAT, pixels.data());

    BloomPostProcess bloom(64, 32);
    // Start from blend and viewport values that differ from those expected afterwards, so the
    // checks cannot pass on state that was merely left alone.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(3, 3, 3, 3);
    bloom.render(source.colorTexture(), 0.000001);

    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(getInteger(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(ev::test::getViewport(), glm::ivec4(0, 0, 64, 32));
    GLint attached = 0;
    glGetNamedFramebufferAttachmentParameteriv(bloom.getFramebuffer().id(), GL_COLOR_ATTACHMENT0,
                                               GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(attached, static_cast<GLint>(bloom.bloomTexture())) << "level 0 stays attached";

    const std::vector<glm::vec4> level0 = ev::test::readTextureRgba(bloom.bloomTexture());
    ASSERT_EQ(level0.size(), 32u * 16u);
    auto at = [&](int x, int y) {
        return level0[static_cast<size_t>(y * 32 + x)].r;
    };
    const float centre = at(15, 7) + at(16, 7) + at(15, 8) + at(16, 8);
    EXPECT_GT(centre, 1.0f);
    for (const glm::vec4& p : level0) {
        // at(15, 7) stands for all four centre texels; the small tolerance lets the other three
        // differ by rounding.
        EXPECT_LE(p.r, at(15, 7) + 1e-3f) << "the spot stays the brightest place";
    }
    // The downsample alone reaches a texel or two from the spot; the corners only
    // receive light through the smaller levels added back up.
    EXPECT_GT(at(0, 0), 0.0f);
    EXPECT_GT(at(31, 15), 0.0f);
}

TEST_F(BloomTest, ResizeReplacesTheChain) {
    BloomPostProcess bloom(32, 16);
    std::vector<GLuint> oldNames = {bloom.getFramebuffer().id()};
    for (const BloomMip& mip : bloom.getFramebuffer().mips()) {
        oldNames.push_back(mip.texture);
    }
    bloom.resize(1280, 720);

    EXPECT_EQ(bloom.getViewportSize(), glm::vec2(1280, 720));
    const std::vector<BloomMip>& mips = bloom.getFramebuffer().mips();
    ASSERT_EQ(mips.size(), 12u);
    EXPECT_EQ(mips[0].size, glm::vec2(640, 360));
    EXPECT_EQ(textureLevelParameter(bloom.bloomTexture(), GL_TEXTURE_WIDTH), 640);
    EXPECT_EQ(textureLevelParameter(bloom.bloomTexture(), GL_TEXTURE_HEIGHT), 360);
    // Twelve halvings of 1280 give 0.3125, which truncates to an empty texture.
    EXPECT_EQ(textureLevelParameter(mips[11].texture, GL_TEXTURE_WIDTH), 0);

    // The old objects are gone (unless the driver handed a name out again for the new chain).
    std::vector<GLuint> newNames = {bloom.getFramebuffer().id()};
    for (const BloomMip& mip : mips) {
        newNames.push_back(mip.texture);
    }
    EXPECT_FALSE(glIsFramebuffer(oldNames[0]) && oldNames[0] != newNames[0]);
    for (size_t i = 1; i < oldNames.size(); ++i) {
        // Skip entry 0, the framebuffer: textures and framebuffers have separate name spaces, so
        // an equal number there would not mean that a texture name was reused.
        const bool reused = std::find(newNames.begin() + 1, newNames.end(), oldNames[i]) != newNames.end();
        EXPECT_TRUE(reused || !glIsTexture(oldNames[i])) << "old level " << i - 1;
    }
    EXPECT_EQ(glCheckNamedFramebufferStatus(newNames[0], GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(BloomTest, ChainWithAnEmptyFirstLevelIsReportedAndRenderIsHarmless) {
    testing::internal::CaptureStdout();
    // Half of 1 is 0.5, which truncates to a texture of width 0. Attaching that level leaves the
    // framebuffer incomplete, and 36054 is GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT.
    BloomFramebuffer chain(1, 1, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Ember Vale][ERROR]: Could not create Framebuffer! Status: 36054\n");
    ASSERT_EQ(chain.mips().size(), 2u);
    EXPECT_EQ(chain.mips()[0].size, glm::vec2(0.5f, 0.5f));

    testing::internal::CaptureStdout();
    BloomPostProcess bloom(1, 1);
    testing::internal::GetCapturedStdout();
    Framebuffer source(1, 1);
    bloom.render(source.colorTexture(), 0.000001);
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(ev::test::getViewport(), glm::ivec4(0, 0, 1, 1));
}

} // namespace
