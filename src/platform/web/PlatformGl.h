// The OpenGL API on the web: WebGL 2 through Emscripten's OpenGL ES 3.0 entry points, with the
// few desktop calls the renderer makes that WebGL lacks mapped onto their nearest equivalent.
// The renderer keeps calling the desktop names; the macros below route those calls here.
#pragma once

#include <GLES3/gl3.h>

using GLdouble = double;

// Desktop enums that ES 3.0 does not define; the wrappers below accept and translate them.
#ifndef GLAPIENTRY
#define GLAPIENTRY GL_APIENTRY
#endif
#define GL_FILL 0x1B02
#define GL_LINE 0x1B01
#define GL_MULTISAMPLE 0x809D
#define GL_CLAMP_TO_BORDER 0x812D
#define GL_TEXTURE_BORDER_COLOR 0x1004
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#define GL_GEOMETRY_SHADER 0x8DD9
#define GL_COMPUTE_SHADER 0x91B9

namespace ev::platform {

// WebGL 2 keeps no explicit uniform locations: a fixed one is looked up by its name.
// A uniform the desktop shaders place at a fixed location, in the program in use.
GLint fixedUniformLocation(GLint location, const char* name);

void polygonMode(GLenum face, GLenum mode);
void uniform1d(GLint location, double value);
void drawBuffer(GLenum buffer);
void enable(GLenum capability);
void disable(GLenum capability);
void texParameteri(GLenum target, GLenum name, GLint value);
void texParameterfv(GLenum target, GLenum name, const GLfloat* values);
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void linkProgram(GLuint program);
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths);
void depthRange(GLdouble nearValue, GLdouble farValue);
void useProgram(GLuint program);

} // namespace ev::platform

#define glPolygonMode ev::platform::polygonMode
#define glUniform1d ev::platform::uniform1d
#define glDrawBuffer ev::platform::drawBuffer
#define glEnable ev::platform::enable
#define glDisable ev::platform::disable
#define glTexParameteri ev::platform::texParameteri
#define glTexParameterfv ev::platform::texParameterfv
#define glTexImage2D ev::platform::texImage2D
#define glLinkProgram ev::platform::linkProgram
#define glDepthRange ev::platform::depthRange
#define glShaderSource ev::platform::shaderSource
#define glUseProgram ev::platform::useProgram
