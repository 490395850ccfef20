// The bloom chain: one framebuffer and a list of successively halved textures.
#include "graphics/BloomFramebuffer.h"

#include "app/Log.h"
#include "graphics/RenderTarget.h"

namespace ev::graphics {

BloomFramebuffer::BloomFramebuffer(int width, int height, int mipCount) : width_(width), height_(height) {
    create(mipCount);
}

BloomFramebuffer::~BloomFramebuffer() {
    release();
}

// Texture names are generated first; buildChain then gives each one its size and storage.
void BloomFramebuffer::create(int mipCount) {
    glGenFramebuffers(1, &id_);
    for (int i = 0; i < mipCount; ++i) {
        BloomMip mip;
        glGenTextures(1, &mip.texture);
        mips_.push_back(mip);
    }
    buildChain();
}

void BloomFramebuffer::buildChain() {
    glBindFramebuffer(GL_FRAMEBUFFER, id_);
    // Halving the float size keeps fractions, so truncation happens once per level.
    glm::vec2 size(static_cast<float>(width_), static_cast<float>(height_));
    // A 1080-pixel side gives 540, 270, 135, then 67.5, stored as 67 texels, and 33.75, stored as
    // 33. The eleventh halving gives about 0.53 and so a texture without texels, which the bloom
    // passes have to skip.
    for (BloomMip& mip : mips_) {
        size *= 0.5f;
        mip.size = size;
        glBindTexture(GL_TEXTURE_2D, mip.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, static_cast<int>(size.x), static_cast<int>(size.y),
                     0, GL_RGB, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (!mips_.empty()) {
        // Level 0 is attached so that the check below has an image to judge; the bloom passes swap
        // in the other levels later. An empty chain has no attachment and ends in the logged
        // error.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mips_[0].texture, 0);
    }
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // A failure is only logged; the object keeps its names and construction goes on.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log::error("Could not create Framebuffer! Status: ", static_cast<int>(status));
    }
    unbind();
}

void BloomFramebuffer::release() {
    glDeleteFramebuffers(1, &id_);
    for (const BloomMip& mip : mips_) {
        glDeleteTextures(1, &mip.texture);
    }
    mips_.clear();
}

void BloomFramebuffer::resize(int width, int height, int mipCount) {
    // The old names have to be deleted first, because create overwrites id_ and appends its levels
    // to mips_.
    release();
    width_ = width;
    height_ = height;
    create(mipCount);
}

void BloomFramebuffer::bind() const {
    rendertarget::bindAndClear(id_, width_, height_);
}

void BloomFramebuffer::unbind() {
    rendertarget::unbind();
}

} // namespace ev::graphics
