// A PNG image decoded by stb_image once its header has been read: data that is not a
// PNG (checked by its signature, before stb sees a byte), and images larger than the
// caller allows, are refused before a single pixel is decoded, so a small file that
// declares a huge image costs no memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace ev::graphics {

class DecodedImage {
public:
    // The largest side worth decoding whatever a driver allows: a 16384² RGB image
    // alone would take 800 MB before it reached the GL.
    static constexpr int kSaneLargestSide = 8192;

    // `channels` is what stbi_load is asked for (1 to 4); `largestSide` bounds the
    // width and the height the header may declare.
    static DecodedImage fromFile(const std::string& path, int channels, int largestSide);
    static DecodedImage fromMemory(const unsigned char* bytes, std::size_t size, int channels,
                                   int largestSide);

    bool ok() const { return pixels != nullptr; }
    // Why the image was refused or could not be decoded; empty when ok().
    const std::string& error() const { return reason; }

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Channels stored in the file; the pixels always have the number asked for.
    int getChannelsInFile() const { return channelsInFile; }
    // Rows of width × channels bytes, tightly packed, first row first.
    const unsigned char* data() const { return pixels.get(); }

private:
    struct Free {
        void operator()(unsigned char* p) const;
    };
    template <typename Info, typename Load> static DecodedImage decode(Info info, Load load, int largestSide);
    static DecodedImage refused(const std::string& reason);

    std::unique_ptr<unsigned char, Free> pixels;
    std::string reason;
    int width = 0;
    int height = 0;
    int channelsInFile = 0;
};

} // namespace ev::graphics
