// RGB images as PNG files (stb_image / stb_image_write). Writing goes to NAME.partial
// first and renames it when complete, so that an interrupted program never leaves a
// truncated PNG under the final name.
#pragma once

#include "common/RgbImage.h"

#include <optional>
#include <string>

namespace ev::tools::png {

// False on failure, with the reason in `error`.
bool write(const std::string& path, const RgbImage& image, std::string& error);

// Reads an 8-bit PNG as RGB (grey and alpha are converted); a file of another format is refused
// as "not a PNG image" before it is decoded. False on failure, with the reason in `error`.
bool read(const std::string& path, RgbImage& image, std::string& error);
// The same, for a caller that only needs to know whether it worked.
std::optional<RgbImage> read(const std::string& path);

} // namespace ev::tools::png
