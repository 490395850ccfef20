// A square depth-only target that the shadow pass renders a light's view into.
#include "graphics/ShadowMap.h"

#include "graphics/RenderTarget.h"

namespace ev::graphics {

// Builds a framebuffer whose only attachment is a square depth texture, and frees both on
// destruction. A current GL context is needed throughout. The constructor binds the framebuffer
// first because the attachment and buffer calls act on whichever one is bound.
ShadowMap::ShadowMap(int size) : size_(size) {
    glGenFramebuffers(1, &id_);
    bind();

    glGenTextures(1, &depthTexture_);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size_, size_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the map reads the farthest depth: unshadowed.
    const float border[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);

    // There is no colour attachment, so colour drawing and reading are switched off. Both settings
    // belong to the bound framebuffer and must be made before unbind().
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    unbind();
}

ShadowMap::~ShadowMap() {
    glDeleteTextures(1, &depthTexture_);
    glDeleteFramebuffers(1, &id_);
}

void ShadowMap::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, id_);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

void ShadowMap::unbind() {
    rendertarget::unbind();
}

} // namespace ev::graphics
