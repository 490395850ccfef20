// The desktop GL calls that WebGL 2 lacks, mapped onto their nearest equivalent.
#include "PlatformGl.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The real entry points, not the wrappers of the same name.
#undef glEnable
#undef glDisable
#undef glTexParameteri
#undef glTexParameterfv
#undef glTexImage2D
#undef glLinkProgram

namespace ev::platform {

namespace {
GLint currentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    return program;
}

// A translated shader begins with "// bindings: NAME=UNIT ..." for the sampler units its
// desktop source fixed with layout(binding = N), which ES 3.00 has no word for.
void applySamplerBindings(GLuint program, const std::string& source) {
    static const char kPrefix[] = "// bindings:";
    if (source.compare(0, sizeof kPrefix - 1, kPrefix) != 0) {
        return;
    }
    std::istringstream line(source.substr(sizeof kPrefix - 1, source.find('\n') - (sizeof kPrefix - 1)));
    std::string pair;
    while (line >> pair) {
        const size_t equals = pair.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const GLint location = glGetUniformLocation(program, pair.substr(0, equals).c_str());
        if (location >= 0) {
            glUniform1i(location, std::stoi(pair.substr(equals + 1)));
        }
    }
}
} // namespace

GLint fixedUniformLocation(GLint /*location*/, const char* name) {
    return glGetUniformLocation(static_cast<GLuint>(currentProgram()), name);
}

// WebGL draws filled polygons only.
void polygonMode(GLenum /*face*/, GLenum /*mode*/) {}

// No double uniforms in GLSL ES: the translated shader declares the uniform as a float.
void uniform1d(GLint location, double value) {
    glUniform1f(location, static_cast<float>(value));
}

void drawBuffer(GLenum buffer) {
    glDrawBuffers(1, &buffer);
}

// A WebGL context is multisampled or not from its creation; the switch does not exist.
void enable(GLenum capability) {
    if (capability != GL_MULTISAMPLE && capability != GL_FRAMEBUFFER_SRGB) {
        glEnable(capability);
    }
}

void disable(GLenum capability) {
    if (capability != GL_MULTISAMPLE && capability != GL_FRAMEBUFFER_SRGB) {
        glDisable(capability);
    }
}

// No border colour in WebGL: the edge texel is repeated instead. The shadow map's edge is
// its farthest depth wherever the light's view is empty there, which reads as the border did.
void texParameteri(GLenum target, GLenum name, GLint value) {
    glTexParameteri(target, name, value == GL_CLAMP_TO_BORDER ? GL_CLAMP_TO_EDGE : value);
}

void texParameterfv(GLenum target, GLenum name, const GLfloat* values) {
    if (name != GL_TEXTURE_BORDER_COLOR) {
        glTexParameterfv(target, name, values);
    }
}

// ES 3.0 wants sized formats where the desktop lets the driver choose, and cannot render
// into three-channel float textures: those get a fourth channel.
void texImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels) {
    if (internalFormat == GL_DEPTH_COMPONENT && type == GL_FLOAT) {
        internalFormat = GL_DEPTH_COMPONENT32F;
    } else if (internalFormat == GL_RED && type == GL_UNSIGNED_BYTE) {
        internalFormat = GL_R8;
    } else if (!pixels && format == GL_RGB && type == GL_FLOAT &&
               (internalFormat == GL_RGB16F || internalFormat == GL_RGB32F)) {
        internalFormat = internalFormat == GL_RGB16F ? GL_RGBA16F : GL_RGBA32F;
        format = GL_RGBA;
    }
    glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void depthRange(GLdouble nearValue, GLdouble farValue) {
    glDepthRangef(static_cast<GLfloat>(nearValue), static_cast<GLfloat>(farValue));
}

void linkProgram(GLuint program) {
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        return;
    }
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    const GLint previous = currentProgram();
    glUseProgram(program);
    for (GLsizei i = 0; i < count; ++i) {
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::vector<char> source(static_cast<size_t>(length) + 1, '\0');
        glGetShaderSource(shaders[i], length + 1, nullptr, source.data());
        applySamplerBindings(program, source.data());
    }
    glUseProgram(static_cast<GLuint>(previous));
}

} // namespace ev::platform
