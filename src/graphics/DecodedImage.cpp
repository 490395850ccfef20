// An image decoded by stb_image after a look at its header.
#include "graphics/DecodedImage.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace ev::graphics {

namespace {
// Every texture of the project is a PNG file. stb's other decoders are not handed anything:
// its JPEG decoder has written out of bounds on a crafted header.
constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr const char* kNotPng = "not a PNG image";

bool startsLikePng(const unsigned char* bytes, std::size_t size) {
    return size >= sizeof kPngSignature && std::memcmp(bytes, kPngSignature, sizeof kPngSignature) == 0;
}
} // namespace

void DecodedImage::Free::operator()(unsigned char* p) const {
    stbi_image_free(p);
}

DecodedImage DecodedImage::refused(const std::string& reason) {
    DecodedImage image;
    image.reason = reason;
    return image;
}

template <typename Info, typename Load>
DecodedImage DecodedImage::decode(Info info, Load load, int largestSide) {
    DecodedImage image;
    if (!info(image.width, image.height, image.channelsInFile)) {
        image.reason = std::string("a PNG whose header cannot be read (") + stbi_failure_reason() + ")";
        return image;
    }
    if (image.width > largestSide || image.height > largestSide) {
        image.reason = "declares " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                       " pixels, more than the largest side allowed here (" + std::to_string(largestSide) +
                       ")";
        return image;
    }
    int width = 0;
    int height = 0;
    image.pixels.reset(load(width, height));
    if (!image.pixels) {
        image.reason = std::string("cannot be decoded (") + stbi_failure_reason() + ")";
    } else if (width != image.width || height != image.height) {
        // A decoder that disagrees with its own header must not hand out a buffer of another size.
        image.pixels.reset();
        image.reason = "decodes to another size than its header declares";
    }
    return image;
}

DecodedImage DecodedImage::fromFile(const std::string& path, int channels, int largestSide) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return refused("cannot open the file");
    }
    unsigned char signature[sizeof kPngSignature] = {};
    const std::size_t read = std::fread(signature, 1, sizeof signature, file);
    if (!startsLikePng(signature, read) || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return refused(kNotPng);
    }
    // stbi_info_from_file leaves the file where it found it, so the decode reads it from the start again.
    DecodedImage image =
        decode([file](int& w, int& h, int& c) { return stbi_info_from_file(file, &w, &h, &c) != 0; },
               [file, channels](int& w, int& h) {
                   int inFile = 0;
                   return stbi_load_from_file(file, &w, &h, &inFile, channels);
               },
               largestSide);
    std::fclose(file);
    return image;
}

DecodedImage DecodedImage::fromMemory(const unsigned char* bytes, std::size_t size, int channels,
                                      int largestSide) {
    if (!startsLikePng(bytes, size)) {
        return refused(kNotPng);
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        return refused("is larger than 2 GB");
    }
    const int length = static_cast<int>(size);
    return decode([bytes, length](int& w, int& h,
                                  int& c) { return stbi_info_from_memory(bytes, length, &w, &h, &c) != 0; },
                  [bytes, length, channels](int& w, int& h) {
                      int inFile = 0;
                      return stbi_load_from_memory(bytes, length, &w, &h, &inFile, channels);
                  },
                  largestSide);
}

} // namespace ev::graphics
