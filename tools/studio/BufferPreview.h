// Draws any of the scene's buffers as a viewable picture: colour buffers as they
// are (clamped), depth as grey. Used for thumbnails and for the full-window view of
// buffers the scene's own output copy cannot show (the shadow map, bloom levels).
#pragma once

#include <GL/glew.h>

namespace ev::studio {

class BufferPreview {
public:
    BufferPreview();
    ~BufferPreview();
    BufferPreview(const BufferPreview&) = delete;
    BufferPreview& operator=(const BufferPreview&) = delete;

    // Draws `texture` over the bound framebuffer's viewport. Leaves no program, texture
    // or vertex array bound.
    void draw(GLuint texture, bool depth) const;

private:
    GLuint program = 0;
    GLuint vao = 0;
};

} // namespace ev::studio
