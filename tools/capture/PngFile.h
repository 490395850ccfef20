// Writing an RGB image as a PNG file (stb_image_write). The image goes to NAME.partial
// first and is renamed when complete, so that an interrupted capture never leaves a
// truncated PNG under the final name.
#pragma once

#include "RgbImage.h"

#include <string>

namespace ev::capture::png {

// False on failure, with the reason in `error`.
bool write(const std::string& path, const RgbImage& image, std::string& error);

} // namespace ev::capture::png
