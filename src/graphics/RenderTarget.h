// The bind behaviour and depth-stencil buffer every colour render target shares.
#pragma once

#include "PlatformGl.h"

namespace ev::graphics::rendertarget {

// Binds `framebuffer`, sets the viewport to its size and clears colour and depth
// with the clear colour current at that moment; then leaves opaque black as the
// clear colour and fill as the polygon mode for whoever binds next.
void bindAndClear(GLuint framebuffer, int width, int height);

// The same without the clear, for a framebuffer that has no attachments yet:
// clearing an incomplete framebuffer is a GL error, and there is nothing to clear.
void bindWithoutClear(GLuint framebuffer, int width, int height);

// Gives the bound framebuffer `renderbuffer` as its depth-stencil buffer at width × height.
// Every target uses the same format, since depth blits between targets need matching formats.
void attachDepthStencil(GLuint renderbuffer, int width, int height);

// Binds the default framebuffer.
void unbind();

} // namespace ev::graphics::rendertarget
