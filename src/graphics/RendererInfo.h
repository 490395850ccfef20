// Which rasteriser the current GL context runs on, so that a program can tell a
// viewer when it is drawing in software (Mesa's llvmpipe, softpipe or swrast).
#pragma once

#include <string>

namespace ev::graphics {

class RendererInfo {
public:
    // GL_RENDERER of the current context; empty without one.
    static std::string name();
    // Whether a GL_RENDERER string names one of Mesa's software rasterisers.
    static bool isSoftware(const std::string& renderer);
};

} // namespace ev::graphics
