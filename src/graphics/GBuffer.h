// The geometry buffer of the deferred renderer: six colour attachments written
// in one pass plus a depth-stencil renderbuffer whose format matches the colour
// targets', so its depth can be blitted into them.
#pragma once

#include "PlatformGl.h"

namespace ev::graphics {

class GBuffer {
public:
    GBuffer(int width, int height);
    ~GBuffer();

    GBuffer(const GBuffer&) = delete;
    GBuffer& operator=(const GBuffer&) = delete;

    void bind() const;
    static void unbind();
    void resize(int width, int height);

    // Units 22–26 and 29, where the lighting and SSAO programs read them.
    void bindTextures() const;
    void unbindTextures() const;

    GLuint id() const { return id_; }
    GLuint positionTexture() const { return positionTexture_; }
    GLuint lightSpacePositionTexture() const { return lightSpacePositionTexture_; }
    GLuint ssaoNormalTexture() const { return ssaoNormalTexture_; }
    GLuint ssaoPositionTexture() const { return ssaoPositionTexture_; }
    GLuint normalTexture() const { return normalTexture_; }
    GLuint diffuseRoughnessTexture() const { return diffuseRoughnessTexture_; }
    GLuint depthRenderbuffer() const { return depthRenderbuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Attachment {
        GLuint GBuffer::*texture;
        GLenum attachment;
        GLint internalFormat;
        GLenum type;
    };
    struct UnitBinding {
        GLuint unit;
        GLuint GBuffer::*texture;
    };
    static const Attachment kAttachments[6];
    static const UnitBinding kUnits[6];

    void specify(const Attachment& a) const;

    GLuint id_ = 0;
    GLuint positionTexture_ = 0;
    GLuint lightSpacePositionTexture_ = 0;
    GLuint ssaoNormalTexture_ = 0;
    GLuint ssaoPositionTexture_ = 0;
    GLuint normalTexture_ = 0;
    GLuint diffuseRoughnessTexture_ = 0;
    int width_;
    int height_;
    GLuint depthRenderbuffer_ = 0;
};

} // namespace ev::graphics
