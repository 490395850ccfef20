// Bloom after Jimenez (SIGGRAPH 2014): a 13-tap downsample chain and an additive tent upsample.
#include "graphics/BloomPostProcess.h"

#include "graphics/Shader.h"

namespace ev::graphics {

namespace {
// A level with no pixels: drawing into it would draw into an incomplete
// framebuffer (a GL error), and what it would add is zero anyway.
bool isEmpty(const BloomMip& mip) {
    // Truncates as the chain's allocation does, so a size of 0.94 x 0.53 counts as the 0 x 0
    // texture it was given.
    return static_cast<int>(mip.size.x) == 0 || static_cast<int>(mip.size.y) == 0;
}

void viewportOf(const glm::vec2& size) {
    glViewport(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
}
} // namespace

// Members are initialised in declaration order, so mipCount has no value yet when the framebuffer
// is built and the 12 is written out. resize uses mipCount, and the two must agree or the chain
// changes length on the first resize.
BloomPostProcess::BloomPostProcess(int width, int height, const app::AssetRoot& assets)
    : viewportSize(static_cast<float>(width), static_cast<float>(height)),
      framebuffer(std::make_shared<BloomFramebuffer>(width, height, 12)),
      quad(FullscreenPass::shared(assets)) {
    const std::string quadVertex = assets.path("shader/quadRender.vert");
    Shader upsampleVertex(GL_VERTEX_SHADER, quadVertex.c_str());
    Shader upsampleFragment(GL_FRAGMENT_SHADER, assets.path("shader/upsample.frag").c_str());
    Shader downsampleVertex(GL_VERTEX_SHADER, quadVertex.c_str());
    Shader downsampleFragment(GL_FRAGMENT_SHADER, assets.path("shader/downsample.frag").c_str());

    downsampleProgram = std::make_shared<ShaderProgram>();
    downsampleProgram->attachShader(&downsampleVertex);
    downsampleProgram->attachShader(&downsampleFragment);
    downsampleProgram->link();
    upsampleProgram = std::make_shared<ShaderProgram>();
    upsampleProgram->attachShader(&upsampleVertex);
    upsampleProgram->attachShader(&upsampleFragment);
    upsampleProgram->link();

    upsampleProgram->use();
    // A uniform keeps its value in its program, so the sampler is set once here; both filters read
    // unit 0.
    upsampleProgram->setInt("srcTexture", 0);
    ShaderProgram::unuse();
    downsampleProgram->use();
    downsampleProgram->setInt("srcTexture", 0);
    ShaderProgram::unuse();
}

GLuint BloomPostProcess::bloomTexture() const {
    return framebuffer->mips().empty() ? 0 : framebuffer->mips()[0].texture;
}

// The old textures are deleted, so a name taken from bloomTexture earlier must be fetched again
// afterwards.
void BloomPostProcess::resize(int width, int height) {
    framebuffer->resize(width, height, mipCount);
    viewportSize = glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

void BloomPostProcess::render(GLuint srcTexture, double filterRadius) {
    const std::vector<BloomMip>& mips = framebuffer->mips();
    if (mips.empty() || isEmpty(mips[0])) {
        // A source of one pixel or less: no level to filter into, nothing to add.
        viewportOf(viewportSize);
        return;
    }
    // Both sweeps rely on this one binding, since drawInto only exchanges the colour attachment.
    framebuffer->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    downsample(srcTexture);
    upsample(filterRadius);
    BloomFramebuffer::unbind();
    viewportOf(viewportSize);
}

// The texture being sampled must belong to another level than mip, or the draw would read and
// write the same image.
void BloomPostProcess::drawInto(const BloomMip& mip, bool keepBlend) {
    viewportOf(mip.size);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mip.texture, 0);
    quad.render(false, keepBlend, FullscreenPassParams{});
}

void BloomPostProcess::downsample(GLuint srcTexture) {
    downsampleProgram->use();
    glUniform2f(downsampleProgram->getUniformLocation("srcResolution"), viewportSize.x, viewportSize.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, srcTexture);
    glDisable(GL_BLEND);
    for (const BloomMip& mip : framebuffer->mips()) {
        if (isEmpty(mip)) {
            break; // every later level is empty too
        }
        drawInto(mip, false);
        // srcResolution is the size of the image read, not of the one drawn: a 1920 x 1080 source
        // is announced for the draw into 960 x 540, then 960 x 540 for the draw into 480 x 270.
        glUniform2f(downsampleProgram->getUniformLocation("srcResolution"), mip.size.x, mip.size.y);
        glBindTexture(GL_TEXTURE_2D, mip.texture);
    }
    ShaderProgram::unuse();
}

void BloomPostProcess::upsample(double filterRadius) {
    upsampleProgram->use();
    glUniform1d(upsampleProgram->getUniformLocation("filterRadius"), filterRadius);
    glEnable(GL_BLEND);
    // Adds the filtered level to what the downsample sweep left in the target instead of replacing
    // it.
    glBlendFunc(GL_ONE, GL_ONE);
    const std::vector<BloomMip>& mips = framebuffer->mips();
    // Runs from the smallest level up, so a target has received the coarser levels before it is
    // read in turn. With 12 levels n goes from 11 to 1, and the last draw adds level 1 to level 0;
    // a chain of one level draws nothing.
    for (size_t n = mips.size(); n-- > 1;) {
        if (isEmpty(mips[n])) {
            continue; // adds nothing to the level above
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mips[n].texture);
        drawInto(mips[n - 1], true);
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    ShaderProgram::unuse();
}

} // namespace ev::graphics
