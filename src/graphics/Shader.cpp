// One compiled GLSL stage, built from a source file.
#include "graphics/Shader.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/InfoLog.h"
#include "graphics/TextFile.h"

#include <algorithm>
#include <string>
#include <utility>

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

Shader::Shader(GLenum type, const char* path) : Shader(type, path, std::string()) {}

Shader::Shader(GLenum type, const char* path, std::string defines)
    : type(type), id(glCreateShader(type)), defines(std::move(defines)) {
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

namespace {

// GLSL wants #version before anything else, so the defines go after its line, followed by
// a #line that numbers the rest as in the file. Without a #version they go first.
std::string withDefines(const std::string& source, const std::string& defines) {
    if (defines.empty()) {
        return source;
    }
    const size_t version = source.find("#version");
    if (version == std::string::npos) {
        return defines + "#line 1\n" + source;
    }
    const size_t versionEnd = source.find('\n', version);
    const size_t splitAt = versionEnd == std::string::npos ? source.size() : versionEnd + 1;
    const long nextLine = 2 + std::count(source.begin(), source.begin() + static_cast<long>(version), '\n');
    std::string text = source.substr(0, splitAt);
    if (versionEnd == std::string::npos) {
        text += '\n';
    }
    return text + defines + "#line " + std::to_string(nextLine) + "\n" + source.substr(splitAt);
}

} // namespace

void Shader::compile() {
    const std::string source = withDefines(readTextFile(path.c_str()), defines);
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
