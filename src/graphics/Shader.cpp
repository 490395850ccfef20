// One compiled GLSL stage, built from a source file.
#include "graphics/Shader.h"

#include "app/Log.h"
#include "graphics/TextFile.h"

#include <iostream>
#include <vector>

namespace ev::graphics {

Shader::Shader(GLenum type, const char* path) : type(type), id(glCreateShader(type)) {
    if (path == nullptr) {
        log::error("Error: Given Filepath is null!");
        return;
    }
    compile(path);
}

Shader::~Shader() {
    deleteObject();
}

void Shader::deleteObject() {
    if (alive) {
        glDeleteShader(id);
        alive = false;
    }
}

void Shader::compile(const char* path) {
    const std::string source = readTextFile(path);
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint status = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        reportCompileError();
    }
}

void Shader::reportCompileError() {
    GLint length = 0;
    glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0), '\0');
    const GLint reported = length;
    glGetShaderInfoLog(id, length, &length, buffer.data());
    // The whole buffer as first reported, terminating NUL included, like the driver hands it over.
    for (GLint i = 0; i < reported; ++i) {
        std::cout << buffer[static_cast<size_t>(i)];
    }
    log::error("Error duing shader compilation!");
}

} // namespace ev::graphics
