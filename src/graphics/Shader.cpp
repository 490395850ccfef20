// One compiled GLSL stage, built from a source file.
#include "graphics/Shader.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/InfoLog.h"
#include "graphics/TextFile.h"

namespace ev::graphics {

const char* stageName(GLenum type) {
    switch (type) {
    case GL_VERTEX_SHADER:
        return "vertex";
    case GL_FRAGMENT_SHADER:
        return "fragment";
    case GL_GEOMETRY_SHADER:
        return "geometry";
    case GL_COMPUTE_SHADER:
        return "compute";
    default:
        return "unknown";
    }
}

Shader::Shader(GLenum type, const char* path) : type(type), id(glCreateShader(type)) {
    if (path == nullptr) {
        log::error("Error: Given Filepath is null!");
        return;
    }
    this->path = path;
    compile();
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

void Shader::compile() {
    const std::string source = readTextFile(path.c_str());
    const char* text = source.c_str();
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint status = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &status);
    compiled = status != 0;
    if (!compiled) {
        reportCompileError();
    }
}

// The driver's log names no file (its line numbers refer to "0:"), so a second line says which one.
void Shader::reportCompileError() const {
    infolog::write(infolog::read(id, glGetShaderiv, glGetShaderInfoLog));
    log::error("Error duing shader compilation!");
    const std::string failure = std::string("Could not compile ") + stageName(type) + " shader " + path;
    log::error(failure);
    app::LoadReport::add(failure);
}

} // namespace ev::graphics
