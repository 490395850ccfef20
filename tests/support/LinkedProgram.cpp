// A program linked from two shader files.
#include "support/LinkedProgram.h"

#include "graphics/Shader.h"

namespace ev::test {

std::shared_ptr<graphics::ShaderProgram> linkProgram(const std::string& vertexPath,
                                                     const std::string& fragmentPath,
                                                     const std::string& fragmentDefines) {
    // Both stages are locals handed over by pointer, so the link has to happen before this
    // function returns.
    graphics::Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
    graphics::Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str(), fragmentDefines);
    auto program = std::make_shared<graphics::ShaderProgram>();
    program->attachShader(&vertex);
    program->attachShader(&fragment);
    // Only the link result is checked: GL does not link a program with an uncompiled shader, so a
    // compile failure ends as null here too.
    return program->link() ? program : nullptr;
}

} // namespace ev::test
