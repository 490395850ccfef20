// One compiled GLSL stage, built from a source file.
#include "graphics/Shader.h"

#include "app/Log.h"
#include "graphics/InfoLog.h"
#include "graphics/TextFile.h"

namespace ev::graphics {

Shader::Shader(GLenum type, const char* path) : type(type), id(glCreateShader(type)) {
    if (path == nullptr) {
        log::error("Error: Given Filepath is null!");
        return;
    }
    this->path = path;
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
    infolog::write(infolog::read(id, glGetShaderiv, glGetShaderInfoLog));
    log::error("Error duing shader compilation!");
}

} // namespace ev::graphics
