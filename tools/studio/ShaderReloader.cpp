// Shader programs rebuilt from their files, keeping the last good version on failure.
#include "ShaderReloader.h"

#include "DriverLog.h"
#include "UniformCopy.h"
#include "app/Log.h"
#include "graphics/InfoLog.h"
#include "graphics/Shader.h"

#include <algorithm>

namespace ev::studio {

namespace {

// The log's buffer may hold its terminating zero; the text ends before the first one, or at the
// buffer's end if there is none.
std::string textOf(const std::vector<char>& log) {
    return std::string(log.begin(), std::find(log.begin(), log.end(), '\0'));
}

// The located log of a stage that failed to compile; empty when it compiled.
std::vector<std::string> compileErrors(const graphics::Shader& stage) {
    GLint status = 0;
    glGetShaderiv(stage.getId(), GL_COMPILE_STATUS, &status);
    if (status != 0) {
        return {};
    }
    std::vector<std::string> lines = DriverLog::locate(
        stage.getPath(), textOf(graphics::infolog::read(stage.getId(), glGetShaderiv, glGetShaderInfoLog)));
    // A driver may fail without a log. The list must still hold a line, because rebuildOne takes
    // an empty one for success.
    if (lines.empty()) {
        lines.push_back(stage.getPath() + ": does not compile");
    }
    return lines;
}

} // namespace

// Both paths are required here, so files() and rebuild() can use them without a check.
ShaderReloader::ShaderReloader(std::vector<Program> all) {
    for (Program& program : all) {
        if (program && !program->getVertexPath().empty() && !program->getFragmentPath().empty()) {
            programs.push_back(std::move(program));
        }
    }
}

std::set<std::string> ShaderReloader::files() const {
    std::set<std::string> out;
    for (const Program& program : programs) {
        out.insert(program->getVertexPath());
        out.insert(program->getFragmentPath());
    }
    return out;
}

std::string ShaderReloader::labelOf(const graphics::ShaderProgram& program) {
    return program.getVertexPath() + " + " + program.getFragmentPath();
}

// A program is rebuilt once even if both its files changed, and a file shared by several programs
// rebuilds each of them.
int ShaderReloader::rebuild(const std::set<std::string>& changedFiles) {
    int good = 0;
    for (const Program& program : programs) {
        if (changedFiles.count(program->getVertexPath()) || changedFiles.count(program->getFragmentPath())) {
            good += rebuildOne(*program) ? 1 : 0;
        }
    }
    return good;
}

bool ShaderReloader::rebuildOne(graphics::ShaderProgram& program) {
    const std::string label = labelOf(program);
    // The new stages are compiled beside the running program, which stays untouched until the
    // swap. Both are checked before anything is decided, so one save shows the errors of both.
    graphics::Shader vertex(GL_VERTEX_SHADER, program.getVertexPath().c_str());
    graphics::Shader fragment(GL_FRAGMENT_SHADER, program.getFragmentPath().c_str());
    std::vector<std::string> failure = compileErrors(vertex);
    const std::vector<std::string> fragmentFailure = compileErrors(fragment);
    failure.insert(failure.end(), fragmentFailure.begin(), fragmentFailure.end());

    graphics::ShaderProgram rebuilt;
    if (failure.empty()) {
        rebuilt.attachShader(&vertex);
        rebuilt.attachShader(&fragment);
        if (!rebuilt.link()) {
            failure = DriverLog::locate(
                label, textOf(graphics::infolog::read(rebuilt.getId(), glGetProgramiv, glGetProgramInfoLog)));
            // Put before the driver's lines, this also keeps the list from being empty when the
            // link fails without a log.
            failure.insert(failure.begin(), label + ": does not link");
        }
    }
    if (!failure.empty()) {
        log::error("Shader reload failed, the last good program of ", label, " keeps running:");
        for (const std::string& line : failure) {
            log::error(line);
        }
        errors[label] = std::move(failure);
        return false;
    }
    // Must come before the swap, while `program` still has the old values and `rebuilt` is the
    // target. Without it, uniforms set once at start-up would be back at their defaults.
    UniformCopy::copy(program.getId(), rebuilt.getId());
    program.swapProgram(rebuilt); // `rebuilt` now holds the old program and deletes it
    errors.erase(label);
    log::info("Shader reloaded: ", label);
    return true;
}

} // namespace ev::studio
