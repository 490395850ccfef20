// The bind behaviour and depth-stencil buffer every colour render target shares.
#include "graphics/RenderTarget.h"

namespace ev::graphics::rendertarget {

namespace {
// Binds framebuffers with a matching viewport and resets the clear colour and polygon mode after
// each bind. In bindAndClear the reset must follow the clear, so a colour the caller set
// beforehand applies to that one clear only.
void leaveDefaults() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
} // namespace

void bindAndClear(GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    leaveDefaults();
}

void bindWithoutClear(GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    leaveDefaults();
}

// The target framebuffer must already be bound; the renderbuffer stays bound afterwards.
void attachDepthStencil(GLuint renderbuffer, int width, int height) {
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffer);
}

void unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace ev::graphics::rendertarget
