// Writes what the window's back buffer holds as a PNG: the scene's frame, taken
// before the interface is drawn over it, at the window's size.
#pragma once

#include <string>

namespace ev::studio {

class Screenshot {
public:
    // "45.000": a scene time as the capture names its stills.
    static std::string nameFor(double time);
    // Reads width × height pixels of the default framebuffer's back buffer into `path`
    // (its folder is created). False with `error` set on failure.
    static bool write(const std::string& path, int width, int height, std::string& error);
};

} // namespace ev::studio
