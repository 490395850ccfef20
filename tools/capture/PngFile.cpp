// Writing an RGB image as a PNG file (stb_image_write).
#include "PngFile.h"

#include "InterruptCleanup.h"

#include <stb_image_write.h>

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

} // namespace ev::capture::png
