// Writing an RGB image as a PNG file (stb_image_write), and reading one back through the
// framework's checked decoder (the segment folders are files anyone may have replaced).
#include "PngFile.h"

#include "InterruptCleanup.h"
#include "graphics/DecodedImage.h"

#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>

namespace ev::capture::png {

bool write(const std::string& path, const RgbImage& image, std::string& error) {
    const std::string partial = path + ".partial";
    InterruptCleanup::addFile(partial);
    const bool written = stbi_write_png(partial.c_str(), image.width, image.height, 3, image.pixels.data(),
                                        image.width * 3) != 0;
    std::error_code failure;
    if (written) {
        std::filesystem::rename(partial, path, failure);
    }
    if (!written || failure) {
        std::filesystem::remove(partial, failure);
        error = "cannot write " + path;
    }
    InterruptCleanup::removeFile(partial);
    return error.empty();
}

bool read(const std::string& path, RgbImage& image, std::string& error) {
    const graphics::DecodedImage decoded =
        graphics::DecodedImage::fromFile(path, 3, graphics::DecodedImage::kSaneLargestSide);
    if (!decoded.ok()) {
        error = "cannot read " + path + ": " + decoded.error();
        return false;
    }
    image = RgbImage(decoded.getWidth(), decoded.getHeight());
    std::copy(decoded.data(), decoded.data() + image.pixels.size(), image.pixels.begin());
    return true;
}

} // namespace ev::capture::png
