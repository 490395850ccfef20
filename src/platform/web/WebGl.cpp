// The desktop GL calls that WebGL 2 lacks, mapped onto their nearest equivalent.
#include "PlatformGl.h"

#include <cstring>
#include <map>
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
#undef glShaderSource
#undef glUseProgram

namespace ev::platform {

namespace {
// The program in use, kept here rather than asked of WebGL: a query is a synchronous call
// into the browser, and the fixed locations are looked up for every draw.
GLuint inUse = 0;

// A translated shader begins with "// bindings: NAME=UNIT ..." for the sampler units its
// desktop source fixed with layout(binding = N), and "// locations: LOCATION=NAME ..." for
// the uniforms it placed at fixed locations; ES 3.00 has a word for neither.
const char kBindings[] = "// bindings:";
const char kLocations[] = "// locations:";

// The words of the header line that starts with `header`, split at '=' into pairs.
std::vector<std::pair<std::string, std::string>> headerPairs(const std::string& source, const char* header) {
    const std::string key = header;
    size_t start = source.compare(0, key.size(), key) == 0 ? 0 : source.find("\n" + key);
    std::vector<std::pair<std::string, std::string>> pairs;
    if (start == std::string::npos) {
        return pairs;
    }
    start = source.find(key, start) + key.size();
    std::istringstream line(source.substr(start, source.find('\n', start) - start));
    std::string word;
    while (line >> word) {
        const size_t equals = word.find('=');
        if (equals != std::string::npos) {
            pairs.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        }
    }
    return pairs;
}

void applySamplerBindings(GLuint program, const std::string& source) {
    for (const auto& [name, unit] : headerPairs(source, kBindings)) {
        const GLint location = glGetUniformLocation(program, name.c_str());
        if (location >= 0) {
            glUniform1i(location, std::stoi(unit));
        }
    }
}

// Per linked program: the desktop's fixed location -> the location WebGL gave that uniform.
std::map<GLuint, std::map<GLint, GLint>>& fixedLocations() {
    static std::map<GLuint, std::map<GLint, GLint>> locations;
    return locations;
}

void resolveFixedLocations(GLuint program, const std::string& source) {
    if (source.find(kLocations) == std::string::npos) {
        return;
    }
    std::map<GLint, GLint>& locations = fixedLocations()[program]; // present even when empty
    for (const auto& [fixed, name] : headerPairs(source, kLocations)) {
        locations[std::stoi(fixed)] = glGetUniformLocation(program, name.c_str());
    }
}
} // namespace

// The uniform the desktop code sets at `location` may have another name in this program (a
// model matrix is "model" in one shader and "modelMatrix" in another): the program's own
// sources say which. A program without a locations line is searched by `name`.
GLint fixedUniformLocation(GLint location, const char* name) {
    const auto found = fixedLocations().find(inUse);
    if (found == fixedLocations().end()) {
        return glGetUniformLocation(inUse, name);
    }
    const auto at = found->second.find(location);
    return at == found->second.end() ? -1 : at->second;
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

// WebGL wants #version on the very first line: a bindings line before it trades places with
// it, so that every other line keeps its number in the compiler's messages.
void shaderSource(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint* lengths) {
    std::string source;
    for (GLsizei i = 0; i < count; ++i) {
        source += lengths && lengths[i] >= 0 ? std::string(strings[i], static_cast<size_t>(lengths[i]))
                                             : std::string(strings[i]);
    }
    if (source.compare(0, sizeof kBindings - 1, kBindings) == 0) {
        const size_t first = source.find('\n');
        const size_t second = first == std::string::npos ? first : source.find('\n', first + 1);
        if (second != std::string::npos && source.compare(first + 1, 8, "#version") == 0) {
            source = source.substr(first + 1, second - first) + source.substr(0, first + 1) +
                     source.substr(second + 1);
        }
    }
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
}

void depthRange(GLdouble nearValue, GLdouble farValue) {
    glDepthRangef(static_cast<GLfloat>(nearValue), static_cast<GLfloat>(farValue));
}

void linkProgram(GLuint program) {
    glLinkProgram(program);
    fixedLocations().erase(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        return;
    }
    GLuint shaders[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, shaders);
    glUseProgram(program);
    for (GLsizei i = 0; i < count; ++i) {
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::vector<char> source(static_cast<size_t>(length) + 1, '\0');
        glGetShaderSource(shaders[i], length + 1, nullptr, source.data());
        applySamplerBindings(program, source.data());
        resolveFixedLocations(program, source.data());
    }
    glUseProgram(inUse);
}

void useProgram(GLuint program) {
    inUse = program;
    glUseProgram(program);
}

} // namespace ev::platform
