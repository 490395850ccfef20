// A program linked from two shader files through the project's own Shader and
// ShaderProgram classes, as the scene builds its programs.
#pragma once

#include "graphics/ShaderProgram.h"

#include <memory>
#include <string>

namespace ev::test {

// Null when a stage does not compile or the program does not link (the logs are on the console).
// `fragmentDefines` (whole "#define" lines) go after the fragment stage's #version line.
std::shared_ptr<graphics::ShaderProgram> linkProgram(const std::string& vertexPath,
                                                     const std::string& fragmentPath,
                                                     const std::string& fragmentDefines = {});

} // namespace ev::test
