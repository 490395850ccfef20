// RGB images as PNG files.
#include "common/PngFile.h"

#include "common/InterruptCleanup.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ev::tools::png {

namespace {
// Only PNG data is handed to stb_image: its other decoders (its JPEG one has written out of
// bounds on a crafted file) never see a file that merely carries a .png name.
bool hasPngSignature(const std::string& path) {
    static constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    char start[sizeof kSignature] = {};
    std::ifstream in(path, std::ios::binary);
    // A file shorter than eight bytes fails the read and so counts as no PNG.
    return in.read(start, sizeof start) && std::memcmp(start, kSignature, sizeof kSignature) == 0;
}
} // namespace

// Success is read off error at the end, so the caller must pass it in empty. The image goes to a
// sibling name first and is renamed when complete, so a failed encode leaves an existing file at
// path untouched.
bool write(const std::string& path, const RgbImage& image, std::string& error) {
    const std::string partial = path + ".partial";
    // Registered before the first byte is written, so that an interrupt at any point of the write
    // can remove the partial file.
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
    // A missing file skips the signature test and gets its error from stbi_load instead.
    if (std::filesystem::exists(path) && !hasPngSignature(path)) {
        error = "cannot read " + path + ": not a PNG image";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The last argument forces three channels whatever the file holds, so a 2x2 image with alpha
    // still arrives as 12 bytes; channels only receives the file's own count.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) {
        error = "cannot read " + path + ": " + stbi_failure_reason();
        return false;
    }
    image = RgbImage(width, height);
    std::copy(pixels, pixels + image.pixels.size(), image.pixels.begin());
    stbi_image_free(pixels);
    return true;
}

// For callers that need no reason: the error text is dropped and a failure is just nullopt.
std::optional<RgbImage> read(const std::string& path) {
    RgbImage image;
    std::string ignored;
    return read(path, image, ignored) ? std::optional<RgbImage>(std::move(image)) : std::nullopt;
}

} // namespace ev::tools::png
