// A window-sized colour target: one RGBA32F texture and a depth-stencil renderbuffer.
#include "graphics/Framebuffer.h"

#include "app/Log.h"
#include "graphics/RenderTarget.h"

namespace ev::graphics {

// Builds an off-screen target whose colour can be sampled later as a texture. The constructor
// binds the framebuffer first, because attachments go to whichever one is bound, then adds colour
// and depth-stencil storage and checks the result; an incomplete target is only logged. A resize
// gives the same GL names new storage, so names handed out earlier stay valid. Constructor, resize
// and destructor all need a current GL context.
Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &id_);
    rendertarget::bindWithoutClear(id_, width_, height_);

    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    specifyColorTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);

    glGenRenderbuffers(1, &depthStencilRenderbuffer_);
    rendertarget::attachDepthStencil(depthStencilRenderbuffer_, width_, height_);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("FRAMEBUFFER: Framebuffer is not complete!");
    }
    unbind();
}

Framebuffer::~Framebuffer() {
    glDeleteRenderbuffers(1, &depthStencilRenderbuffer_);
    glDeleteTextures(1, &colorTexture_);
    glDeleteFramebuffers(1, &id_);
}

// Acts on the texture bound to GL_TEXTURE_2D, so callers bind colorTexture_ first. The null
// pointer reserves storage without filling it.
void Framebuffer::specifyColorTexture() const {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width_, height_, 0, GL_RGBA, GL_FLOAT, nullptr);
}

void Framebuffer::bind() const {
    rendertarget::bindAndClear(id_, width_, height_);
}

void Framebuffer::unbind() {
    rendertarget::unbind();
}

void Framebuffer::resize(int width, int height) {
    // Stored first, since the calls below read the new size from these members.
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    specifyColorTexture();
    glBindTexture(GL_TEXTURE_2D, 0);
    bind();
    rendertarget::attachDepthStencil(depthStencilRenderbuffer_, width_, height_);
    unbind();
}

} // namespace ev::graphics
