// Which rasteriser the current GL context runs on.
#include "graphics/RendererInfo.h"

#include "PlatformGl.h"

#include <algorithm>
#include <cctype>

namespace ev::graphics {

// Reads GL's renderer string and searches it, ignoring case, for known software rasterisers; a
// null answer becomes an empty string, which isSoftware reports as false.
std::string RendererInfo::name() {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text ? std::string(text) : std::string();
}

bool RendererInfo::isSoftware(const std::string& renderer) {
    std::string lower = renderer;
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace ev::graphics
