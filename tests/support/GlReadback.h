// Reading GL state and images back in tests.
#pragma once

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

namespace ev::test {

// Level-0 parameter of a 2D texture (GL_TEXTURE_WIDTH, GL_TEXTURE_INTERNAL_FORMAT, …).
GLint textureLevelParameter(GLuint texture, GLenum pname, GLint level = 0);
GLint renderbufferParameter(GLuint renderbuffer, GLenum pname);
GLint getInteger(GLenum pname);
glm::vec4 getVec4(GLenum pname);
glm::ivec4 getViewport();

// Level 0 of a 2D texture as tightly packed bytes of `format` (GL_RED, GL_RGB, GL_RGBA).
std::vector<unsigned char> readTextureBytes(GLuint texture, GLenum format);
// Level 0 of a 2D texture as RGBA floats.
std::vector<glm::vec4> readTextureRgba(GLuint texture);
// RGBA floats of the read framebuffer's colour attachment 0, rows bottom-up.
std::vector<glm::vec4> readPixels(GLuint framebuffer, int width, int height);

} // namespace ev::test
