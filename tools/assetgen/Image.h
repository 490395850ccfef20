// A float image in memory (one to four channels, rows top to bottom) with
// wrapped access for tiling textures and 8-bit PNG output through stb_image_write.
#pragma once

#include <string>
#include <vector>

namespace ev::assetgen {

class Image {
public:
    Image(int width, int height, int channels);

    int width() const { return w; }
    int height() const { return h; }
    int channels() const { return c; }

    float& at(int x, int y, int channel) { return pixels[index(x, y, channel)]; }
    float at(int x, int y, int channel) const { return pixels[index(x, y, channel)]; }
    // Coordinates wrap around both edges, as a tiling texture does.
    float wrapped(int x, int y, int channel) const;
    void set(int x, int y, float r, float g, float b);

    // Quantises to 8 bits per channel; `srgb` encodes linear values first.
    std::vector<unsigned char> bytes(bool srgb) const;
    bool writePng(const std::string& path, bool srgb) const;

private:
    size_t index(int x, int y, int channel) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                   static_cast<size_t>(c) +
               static_cast<size_t>(channel);
    }

    int w;
    int h;
    int c;
    std::vector<float> pixels;
};

} // namespace ev::assetgen
