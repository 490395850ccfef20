// 8-bit RGB images for tests that look at rendered frames.
#include "support/TestImage.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image.h>

namespace ev::test {

std::optional<TestImage> loadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) {
        return std::nullopt;
    }
    TestImage image{width, height, std::vector<unsigned char>(pixels, pixels + size_t(width) * height * 3)};
    stbi_image_free(pixels);
    return image;
}

namespace {
// Position of the lowest set bit and its width, for a TrueColor channel mask.
unsigned channel(unsigned long pixel, unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long value = (pixel >> shift) & mask;
    return mask ? static_cast<unsigned>(value * 255 / mask) : 0;
}
} // namespace

std::optional<TestImage> grabXWindow(const std::string& display, unsigned long window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return std::nullopt;
    }
    std::optional<TestImage> image;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes)) {
        XImage* grabbed = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                                    static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (grabbed) {
            image = TestImage{attributes.width, attributes.height, {}};
            image->rgb.reserve(size_t(attributes.width) * attributes.height * 3);
            for (int y = 0; y < attributes.height; ++y) {
                for (int x = 0; x < attributes.width; ++x) {
                    const unsigned long pixel = XGetPixel(grabbed, x, y);
                    image->rgb.push_back(static_cast<unsigned char>(channel(pixel, grabbed->red_mask)));
                    image->rgb.push_back(static_cast<unsigned char>(channel(pixel, grabbed->green_mask)));
                    image->rgb.push_back(static_cast<unsigned char>(channel(pixel, grabbed->blue_mask)));
                }
            }
            XDestroyImage(grabbed);
        }
    }
    XCloseDisplay(connection);
    return image;
}

} // namespace ev::test
