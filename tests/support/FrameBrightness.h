// How bright a frame grabbed from a window is: the checks that a packaged demo shows the lit
// hall (the Windows zip under Wine, the installed Debian package) judge it the same way.
#pragma once

#include "common/RgbImage.h"

namespace ev::test {

// The share of pixels brighter than a dim grey, and the brightest channel seen.
struct Brightness {
    double litShare = 0;
    int peak = 0;
};

Brightness measureBrightness(const ev::tools::RgbImage& image);

} // namespace ev::test
