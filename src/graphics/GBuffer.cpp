// The geometry buffer of the deferred renderer.
#include "graphics/GBuffer.h"

#include "graphics/RenderTarget.h"

#include <iostream>

namespace ev::graphics {

// In creation (and resize) order; the attachment index is the fragment output that writes it.
const GBuffer::Attachment GBuffer::kAttachments[6] = {
    {&GBuffer::positionTexture_, GL_COLOR_ATTACHMENT0, GL_RGBA32F, GL_FLOAT},
    {&GBuffer::lightSpacePositionTexture_, GL_COLOR_ATTACHMENT3, GL_RGBA32F, GL_FLOAT},
    {&GBuffer::normalTexture_, GL_COLOR_ATTACHMENT1, GL_RGBA16F, GL_FLOAT},
    {&GBuffer::ssaoNormalTexture_, GL_COLOR_ATTACHMENT4, GL_RGBA16F, GL_FLOAT},
    {&GBuffer::diffuseRoughnessTexture_, GL_COLOR_ATTACHMENT2, GL_RGBA, GL_UNSIGNED_BYTE},
    {&GBuffer::ssaoPositionTexture_, GL_COLOR_ATTACHMENT5, GL_RGBA32F, GL_FLOAT},
};

// Where the lighting and SSAO programs sample them, in binding order.
const GBuffer::UnitBinding GBuffer::kUnits[6] = {
    {22, &GBuffer::positionTexture_},         {23, &GBuffer::normalTexture_},
    {24, &GBuffer::diffuseRoughnessTexture_}, {25, &GBuffer::lightSpacePositionTexture_},
    {26, &GBuffer::ssaoNormalTexture_},       {29, &GBuffer::ssaoPositionTexture_},
};

// Attachments go to the bound framebuffer, so it is bound before the loop and released at the end.
// The loop works through pointers to members: each table row names the texture field to fill along
// with its attachment point and format.
GBuffer::GBuffer(int width, int height) : width_(width), height_(height) {
    glGenFramebuffers(1, &id_);
    rendertarget::bindWithoutClear(id_, width_, height_);
    for (const Attachment& a : kAttachments) {
        glGenTextures(1, &(this->*a.texture));
        glBindTexture(GL_TEXTURE_2D, this->*a.texture);
        specify(a);
        // There are no mipmaps, so GL's default minifying filter would leave the texture
        // incomplete. Nearest also returns stored values as they are, without blending positions
        // or normals across an edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, a.attachment, GL_TEXTURE_2D, this->*a.texture, 0);
    }
    // Maps fragment output i to colour attachment i. By default only attachment 0 is written; the
    // setting belongs to the framebuffer, so once is enough.
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                  GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};
    glDrawBuffers(6, drawBuffers);

    glGenRenderbuffers(1, &depthRenderbuffer_);
    rendertarget::attachDepthStencil(depthRenderbuffer_, width_, height_);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::cout << "Framebuffer not complete!" << std::endl;
    }
    unbind();
}

GBuffer::~GBuffer() {
    glDeleteRenderbuffers(1, &depthRenderbuffer_);
    for (const Attachment& a : kAttachments) {
        glDeleteTextures(1, &(this->*a.texture));
    }
    glDeleteFramebuffers(1, &id_);
}

// Works on the texture currently bound to GL_TEXTURE_2D and takes the size from the members, so
// resize() updates those first. Earlier contents are lost.
void GBuffer::specify(const Attachment& a) const {
    glTexImage2D(GL_TEXTURE_2D, 0, a.internalFormat, width_, height_, 0, GL_RGBA, a.type, nullptr);
}

void GBuffer::bind() const {
    rendertarget::bindAndClear(id_, width_, height_);
}

void GBuffer::unbind() {
    rendertarget::unbind();
}

void GBuffer::resize(int width, int height) {
    width_ = width;
    height_ = height;
    for (const Attachment& a : kAttachments) {
        // The texture keeps its name and therefore its attachment; only the storage is replaced,
        // with no need to attach it again.
        glBindTexture(GL_TEXTURE_2D, this->*a.texture);
        specify(a);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Bound again for the depth-stencil step, as in the constructor; this also clears the new
    // storage.
    bind();
    rendertarget::attachDepthStencil(depthRenderbuffer_, width_, height_);
    unbind();
}

// Leaves unit 29, the last in the table, active. Code that binds a texture afterwards without
// choosing a unit will act on that one.
void GBuffer::bindTextures() const {
    for (const UnitBinding& b : kUnits) {
        glActiveTexture(GL_TEXTURE0 + b.unit);
        glBindTexture(GL_TEXTURE_2D, this->*b.texture);
    }
}

// Visits the same units as bindTextures(), so it also ends with unit 29 active.
void GBuffer::unbindTextures() const {
    for (const UnitBinding& b : kUnits) {
        glActiveTexture(GL_TEXTURE0 + b.unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

} // namespace ev::graphics
