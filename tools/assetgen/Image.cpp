// Float image storage and PNG output.
#include "Image.h"

#include <algorithm>
#include <cmath>
#include <stb_image_write.h>

namespace ev::assetgen {

namespace {

float linearToSrgb(float v) {
    // Clamping first keeps the result in 0..1, which the 8-bit cast in bytes relies on; an
    // unclamped 1.2 would encode above 1 and overflow the byte.
    v = std::min(1.0f, std::max(0.0f, v));
    return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

} // namespace

Image::Image(int width, int height, int channels)
    : w(width), h(height), c(channels),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels), 0.0f) {
}

float Image::wrapped(int x, int y, int channel) const {
    // The remainder takes the sign of x, so -1 % 512 is -1, and adding w once below gives 511.
    x %= w;
    y %= h;
    return at(x < 0 ? x + w : x, y < 0 ? y + h : y, channel);
}

void Image::set(int x, int y, float r, float g, float b) {
    at(x, y, 0) = r;
    // Components beyond the image's channel count are dropped; a fourth channel keeps its value.
    if (c > 1) {
        at(x, y, 1) = g;
    }
    if (c > 2) {
        at(x, y, 2) = b;
    }
}

std::vector<unsigned char> Image::bytes(bool srgb) const {
    std::vector<unsigned char> out(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        float v = srgb ? linearToSrgb(pixels[i]) : std::min(1.0f, std::max(0.0f, pixels[i]));
        out[i] = static_cast<unsigned char>(std::lround(v * 255.0f));
    }
    return out;
}

bool Image::writePng(const std::string& path, bool srgb) const {
    std::vector<unsigned char> data = bytes(srgb);
    // Rows are packed without padding, so the stride is w * c bytes.
    return stbi_write_png(path.c_str(), w, h, c, data.data(), w * c) != 0;
}

} // namespace ev::assetgen
