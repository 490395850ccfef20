// How the texture references written in a model file become paths on disk: only
// the file name counts, looked up in the caller's texture directory.
#pragma once

#include <string>

namespace ev::graphics::texturepaths {

// The part after the last backslash (the whole reference when it has none);
// forward slashes are kept, so "tex/brick.png" stays a sub-path.
std::string fileNameOf(const std::string& reference);

// True when `fileName` stays inside the texture directory once appended to it:
// not absolute ("/x", "C:x") and without ".." components.
bool staysInsideDirectory(const std::string& fileName);

// The roughness map that goes with a diffuse map: the first "basecolor", else the
// first "emissive", replaced by "roughness"; any other path is returned unchanged.
std::string roughnessPathFor(const std::string& diffusePath);

} // namespace ev::graphics::texturepaths
