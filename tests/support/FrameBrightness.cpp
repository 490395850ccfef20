// How bright a frame grabbed from a window is.
#include "support/FrameBrightness.h"

#include <algorithm>

namespace ev::test {

Brightness measureBrightness(const ev::tools::RgbImage& image) {
    size_t lit = 0;
    int peak = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.at(x, y);
            lit += p[0] + p[1] + p[2] > 3 * 24;
            peak = std::max({peak, int(p[0]), int(p[1]), int(p[2])});
        }
    }
    return {double(lit) / (double(image.width) * image.height), peak};
}

} // namespace ev::test
