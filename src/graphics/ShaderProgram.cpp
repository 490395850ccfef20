// A linked GPU program made of one vertex and one fragment stage.
#include "graphics/ShaderProgram.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/InfoLog.h"
#include "graphics/Shader.h"

#include <iostream>
#include <utility>
#include <vector>

namespace ev::graphics {

ShaderProgram::ShaderProgram() : id(glCreateProgram()) {}

ShaderProgram::ShaderProgram(Borrowed, GLuint borrowedId) : id(borrowedId), ownsId(false) {}

ShaderProgram::~ShaderProgram() {
    if (ownsId) {
        glDeleteProgram(id);
    }
}

void ShaderProgram::borrow(GLuint borrowedId) {
    if (ownsId && borrowedId != id) {
        glDeleteProgram(id);
    }
    id = borrowedId;
    ownsId = false;
    vertexShader = nullptr;
    fragmentShader = nullptr;
}

void ShaderProgram::attachShader(Shader* shader) {
    if (shader == nullptr) {
        log::error("Given Shader is null!");
        return;
    }
    if (shader->getType() == GL_FRAGMENT_SHADER) {
        fragmentShader = shader;
        fragmentPath = shader->getPath();
    } else if (shader->getType() == GL_VERTEX_SHADER) {
        vertexShader = shader;
        vertexPath = shader->getPath();
    }
    // A stage deleted by an earlier failed link has no GL object any more; its old
    // name may have been handed out again, so attaching it could attach another stage.
    if (shader->isAlive()) {
        glAttachShader(id, shader->getId());
    }
}

bool ShaderProgram::link() {
    glLinkProgram(id);
    GLint status = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &status);
    if (status == 0) {
        reportLinkError();
        return false;
    }
    if (vertexShader != nullptr && vertexShader->isAlive()) {
        glDetachShader(id, vertexShader->getId());
    }
    if (fragmentShader != nullptr && fragmentShader->isAlive()) {
        glDetachShader(id, fragmentShader->getId());
    }
    return true;
}

void ShaderProgram::reportLinkError() {
    const std::vector<char> infoLog = infolog::read(id, glGetProgramiv, glGetProgramInfoLog);
    // The program object itself stays until the destructor: binding it only raises
    // GL errors, and deleting it here would leave a name that the destructor
    // deletes a second time (possibly another program's, once the driver reuses it).
    if (vertexShader != nullptr) {
        vertexShader->deleteObject();
    }
    if (fragmentShader != nullptr) {
        fragmentShader->deleteObject();
    }
    // The log is the driver's, byte for byte; our line starts on a line of its own even when
    // the log does not end with a line feed.
    if (infolog::write(infoLog)) {
        std::cout << '\n';
    }
    const std::string failure = "Could not link the program of " + describeStages();
    log::error(failure);
    app::LoadReport::add(failure);
}

std::string ShaderProgram::describeStages() const {
    const auto pathOf = [](const Shader* stage, const char* missing) {
        return stage != nullptr ? stage->getPath() : std::string(missing);
    };
    return pathOf(vertexShader, "(no vertex stage)") + " and " +
           pathOf(fragmentShader, "(no fragment stage)");
}

void ShaderProgram::swapProgram(ShaderProgram& other) {
    std::swap(id, other.id);
    std::swap(ownsId, other.ownsId);
    std::swap(vertexPath, other.vertexPath);
    std::swap(fragmentPath, other.fragmentPath);
    // The stages belong to whoever built each program and may be gone by now.
    vertexShader = fragmentShader = nullptr;
    other.vertexShader = other.fragmentShader = nullptr;
}

void ShaderProgram::use() const {
    glUseProgram(id);
}

void ShaderProgram::unuse() {
    glUseProgram(0);
}

GLint ShaderProgram::getUniformLocation(const char* name) const {
    if (name == nullptr) {
        return -1;
    }
    return glGetUniformLocation(id, name);
}

void ShaderProgram::setInt(const char* name, int value) const {
    glUniform1i(getUniformLocation(name), value);
}

void ShaderProgram::setFloat(const char* name, float value) const {
    glUniform1f(getUniformLocation(name), value);
}

void ShaderProgram::setVec2(const char* name, const glm::vec2& value) const {
    glUniform2fv(getUniformLocation(name), 1, &value[0]);
}

} // namespace ev::graphics
