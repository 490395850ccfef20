// Reading GL state and images back in tests.
#include "support/GlReadback.h"

namespace ev::test {

// The value starts at -1 and keeps it when GL rejects the query, because a failed get writes
// nothing. A test can then tell a bad name or level from a real 0. The other getters here start
// their results at -1 for the same reason.
GLint textureLevelParameter(GLuint texture, GLenum pname, GLint level) {
    GLint value = -1;
    glGetTextureLevelParameteriv(texture, level, pname, &value);
    return value;
}

GLint renderbufferParameter(GLuint renderbuffer, GLenum pname) {
    GLint value = -1;
    glGetNamedRenderbufferParameteriv(renderbuffer, pname, &value);
    return value;
}

GLint getInteger(GLenum pname) {
    GLint value = -1;
    glGetIntegerv(pname, &value);
    return value;
}

glm::vec4 getVec4(GLenum pname) {
    glm::vec4 value(-1.0f);
    glGetFloatv(pname, &value[0]);
    return value;
}

glm::ivec4 getViewport() {
    glm::ivec4 value(-1);
    glGetIntegerv(GL_VIEWPORT, &value[0]);
    return value;
}

std::vector<unsigned char> readTextureBytes(GLuint texture, GLenum format) {
    // Formats other than GL_RED and GL_RGB count as four channels, so a 2 x 2 texture gives 4, 12
    // or 16 bytes.
    const int channels = format == GL_RED ? 1 : format == GL_RGB ? 3 : 4;
    const GLint width = textureLevelParameter(texture, GL_TEXTURE_WIDTH);
    const GLint height = textureLevelParameter(texture, GL_TEXTURE_HEIGHT);
    std::vector<unsigned char> bytes(static_cast<size_t>(width * height * channels));
    // Rows must be packed without padding: at GL's default alignment of 4, a three-pixel GL_RGB
    // row of 9 bytes would take 12 and the image would not fit the buffer. Afterwards the default
    // is set again, whatever the caller had.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTextureImage(texture, 0, format, GL_UNSIGNED_BYTE, static_cast<GLsizei>(bytes.size()), bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return bytes;
}

std::vector<glm::vec4> readTextureRgba(GLuint texture) {
    const GLint width = textureLevelParameter(texture, GL_TEXTURE_WIDTH);
    const GLint height = textureLevelParameter(texture, GL_TEXTURE_HEIGHT);
    std::vector<glm::vec4> pixels(static_cast<size_t>(width * height));
    // The pack alignment does not matter here: an RGBA float texel is 16 bytes, so each row
    // already ends on any boundary GL allows.
    glGetTextureImage(texture, 0, GL_RGBA, GL_FLOAT, static_cast<GLsizei>(pixels.size() * sizeof(glm::vec4)),
                      pixels.data());
    return pixels;
}

std::vector<glm::vec4> readPixels(GLuint framebuffer, int width, int height) {
    std::vector<glm::vec4> pixels(static_cast<size_t>(width * height));
    // The caller's read binding is saved and put back, so reading one framebuffer does not change
    // where later reads come from.
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixels;
}

} // namespace ev::test
