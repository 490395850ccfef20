// Fuzz target: an image file decoded as the texture loader decodes it, from a file and
// from memory (as embedded textures are), which must agree.
#include "graphics/DecodedImage.h"
#include "targets/FuzzTargets.h"
#include "targets/ScratchFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace ev::fuzz {

namespace {
// The bound's code path is the same for any value; a small one keeps each run fast.
constexpr int kLargestSide = 1024;
constexpr int kChannels = 3; // what the texture loader asks for

void check(const graphics::DecodedImage& image) {
    if (!image.ok()) {
        if (image.error().empty()) {
            std::abort(); // a refusal always says why
        }
        return;
    }
    const int width = image.getWidth();
    const int height = image.getHeight();
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide ||
        image.getChannelsInFile() < 1 || image.getChannelsInFile() > 4) {
        std::abort();
    }
    // Every byte the uploader will read must be there: the sanitizer checks the reads.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * kChannels;
    unsigned sum = 0;
    for (size_t i = 0; i < bytes; ++i) {
        sum += image.data()[i];
    }
    volatile unsigned keep = sum;
    (void)keep;
}
} // namespace

std::string imageVerdict(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("image");
    const graphics::DecodedImage fromMemory =
        graphics::DecodedImage::fromMemory(data, size, kChannels, kLargestSide);
    const graphics::DecodedImage fromFile =
        graphics::DecodedImage::fromFile(file.write(data, size), kChannels, kLargestSide);
    check(fromMemory);
    check(fromFile);
    if (fromMemory.ok() != fromFile.ok()) {
        std::abort();
    }
    if (fromMemory.ok() &&
        (fromMemory.getWidth() != fromFile.getWidth() || fromMemory.getHeight() != fromFile.getHeight() ||
         std::memcmp(fromMemory.data(), fromFile.data(),
                     static_cast<size_t>(fromMemory.getWidth()) * fromMemory.getHeight() * kChannels) != 0)) {
        std::abort();
    }
    if (!fromMemory.ok()) {
        return "refused: " + fromMemory.error();
    }
    return std::to_string(fromMemory.getWidth()) + "x" + std::to_string(fromMemory.getHeight());
}

int imageTarget(const std::uint8_t* data, std::size_t size) {
    imageVerdict(data, size);
    return 0;
}

} // namespace ev::fuzz
