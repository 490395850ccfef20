// The blur of the ambient-occlusion pass: a 4×4 box of bilinear taps on texel corners,
// that is the 5×5 texels around each pixel weighted (1 2 2 2 1)/8 along each axis, with
// the edge texels repeated beyond the image. Checked against that sum on the CPU over an
// image with a 2×2 noise pattern, an edge and single bright texels.
#include "graphics/Framebuffer.h"
#include "graphics/FullscreenPass.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/LinkedProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ev::graphics::Framebuffer;

constexpr int kWidth = 13, kHeight = 9;

float inputAt(int x, int y) {
    x = std::clamp(x, 0, kWidth - 1);
    y = std::clamp(y, 0, kHeight - 1);
    const float noise = ((x & 1) + 2 * (y & 1)) * 0.1f; // the occlusion pass's 2×2 tile
    const float edge = x < 6 ? 0.2f : 0.7f;
    const float spike = (x == 3 && y == 4) || (x == 12 && y == 0) ? 1.0f : 0.0f;
    return noise + edge + spike;
}

float expectedAt(int x, int y) {
    const float weights[] = {1, 2, 2, 2, 1};
    float sum = 0.0f;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            sum += weights[i + 2] * weights[j + 2] * inputAt(x + i, y + j);
        }
    }
    return sum / 64.0f;
}

class SsaoBlur : public ev::test::GlTest {};

TEST_F(SsaoBlur, WeighsTheFiveByFiveTexelsAroundEachPixelLikeTheCornerBox) {
    auto program = ev::test::linkProgram("assets/shader/area_light_ggx.vert", "assets/shader/ssao_blur.frag");
    ASSERT_TRUE(program);
    Framebuffer source(kWidth, kHeight), target(kWidth, kHeight);
    std::vector<float> texels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            texels.insert(texels.end(), {inputAt(x, y), 0.0f, 0.0f, 1.0f});
        }
    }
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kHeight, GL_RGBA, GL_FLOAT, texels.data());

    target.bind();
    glDisable(GL_DEPTH_TEST);
    program->use();
    program->setInt("colorTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    ev::graphics::FullscreenPass::shared().render(false, false, {{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}});
    ev::graphics::ShaderProgram::unuse();
    glBindTexture(GL_TEXTURE_2D, 0);
    const std::vector<glm::vec4> out = ev::test::readPixels(target.id(), kWidth, kHeight);
    Framebuffer::unbind();

    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec4& c = out[static_cast<size_t>(y * kWidth + x)];
            // Bilinear weights may be rounded to the rasteriser's sub-texel precision.
            EXPECT_NEAR(c.r, expectedAt(x, y), 2e-3f) << "pixel " << x << ", " << y;
            EXPECT_EQ(c.r, c.g);
            EXPECT_EQ(c.r, c.b);
            EXPECT_EQ(c.a, 1.0f);
        }
    }
}

} // namespace
