// A window-sized colour target: one RGBA32F texture and a depth-stencil
// renderbuffer. It deletes its GL objects when destroyed.
#pragma once

#include "PlatformGl.h"

namespace ev::graphics {

class Framebuffer {
public:
    Framebuffer(int width, int height);
    ~Framebuffer();

    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Binds, sets the viewport to the target, clears with the current clear
    // colour, then leaves opaque black and fill mode behind.
    void bind() const;
    static void unbind();
    void resize(int width, int height);

    GLuint id() const { return id_; }
    GLuint colorTexture() const { return colorTexture_; }
    GLuint depthStencilRenderbuffer() const { return depthStencilRenderbuffer_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void specifyColorTexture() const;

    GLuint id_ = 0;
    GLuint colorTexture_ = 0;
    int width_;
    int height_;
    GLuint depthStencilRenderbuffer_ = 0;
};

} // namespace ev::graphics
