// An image decoded by stb_image after a look at its header.
#include "graphics/DecodedImage.h"

#include <stb_image.h>

#include <climits>
#include <cstdio>

namespace ev::graphics {

void DecodedImage::Free::operator()(unsigned char* p) const {
    stbi_image_free(p);
}

template <typename Info, typename Load>
DecodedImage DecodedImage::decode(Info info, Load load, int largestSide) {
    DecodedImage image;
    if (!info(image.width, image.height, image.channelsInFile)) {
        image.reason = std::string("not an image stb_image can read (") + stbi_failure_reason() + ")";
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
        DecodedImage image;
        image.reason = "cannot open the file";
        return image;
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
    if (size > static_cast<std::size_t>(INT_MAX)) {
        DecodedImage image;
        image.reason = "is larger than 2 GB";
        return image;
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
