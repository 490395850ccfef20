// Writing an RGB image as a PNG file (stb_image_write), and reading one back (stb_image).
// The image goes to NAME.partial first and is renamed when complete, so that an
// interrupted capture never leaves a truncated PNG under the final name.
#pragma once

#include "RgbImage.h"

#include <string>

namespace ev::capture::png {

// False on failure, with the reason in `error`.
bool write(const std::string& path, const RgbImage& image, std::string& error);

// Reads an 8-bit PNG as RGB (grey and alpha are converted). False on failure, with the reason in `error`.
bool read(const std::string& path, RgbImage& image, std::string& error);

} // namespace ev::capture::png
