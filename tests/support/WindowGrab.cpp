// What a window on an X server shows.
#include "support/WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ev::test {

namespace {
// Position of the lowest set bit and its width, for a TrueColor channel mask.
unsigned channel(unsigned long pixel, unsigned long mask) {
    // Moves the mask down to bit 0 while counting the steps, then scales the channel to 0..255.
    // With mask 0xf800 the shift is 11 and the mask ends as 0x1f, so a raw value of 16 becomes 16
    // * 255 / 31 = 131.
    int shift = 0;
    // A zero mask has no set bit to stop at, so it is tested first; it also skips the division
    // below and yields 0.
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    const unsigned long value = (pixel >> shift) & mask;
    return mask ? static_cast<unsigned>(value * 255 / mask) : 0;
}

tools::RgbImage convert(XImage& grabbed, int width, int height) {
    tools::RgbImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(&grabbed, x, y);
            std::uint8_t* out = image.at(x, y);
            out[0] = static_cast<std::uint8_t>(channel(pixel, grabbed.red_mask));
            out[1] = static_cast<std::uint8_t>(channel(pixel, grabbed.green_mask));
            out[2] = static_cast<std::uint8_t>(channel(pixel, grabbed.blue_mask));
        }
    }
    return image;
}
} // namespace

std::optional<tools::RgbImage> grabXWindow(const std::string& display, unsigned long window) {
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) {
        return std::nullopt;
    }
    // Stays empty if either X call below fails, so those paths still close the connection and
    // return nullopt.
    std::optional<tools::RgbImage> image;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection, window, &attributes)) {
        XImage* grabbed = XGetImage(connection, window, 0, 0, static_cast<unsigned>(attributes.width),
                                    static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (grabbed) {
            image = convert(*grabbed, attributes.width, attributes.height);
            // The pixels have been copied into the RgbImage by now, so the X image can go.
            XDestroyImage(grabbed);
        }
    }
    XCloseDisplay(connection);
    return image;
}

} // namespace ev::test
