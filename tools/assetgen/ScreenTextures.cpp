// White fallback, lens dirt (soft smudges, dust specks and out-of-focus dust
// rings on black) and the colour-grading table.
#include "ScreenTextures.h"

#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

// Adds a soft round blob of `colour` to the image, limited to its footprint.
void addBlob(Image& image, const Noise& noise, float cx, float cy, float radius, float stretch, float angle,
             const glm::vec3& colour, float ring) {
    // The square reaches the long half-axis in every direction, so it holds the ellipse at any
    // angle as long as stretch is at least 1. Clamping to the image cuts off blobs that overlap
    // its border.
    int x0 = std::max(0, static_cast<int>(cx - radius * stretch - 2));
    int x1 = std::min(image.width() - 1, static_cast<int>(cx + radius * stretch + 2));
    int y0 = std::max(0, static_cast<int>(cy - radius * stretch - 2));
    int y1 = std::min(image.height() - 1, static_cast<int>(cy + radius * stretch + 2));
    float ca = std::cos(angle), sa = std::sin(angle);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            // Offsets are turned into the blob's own axes and the long one is shrunk by the
            // stretch, so d is 1 on the whole outline. With radius 10 and stretch 2, that is 20
            // pixels along or 10 across.
            float along = (dx * ca + dy * sa) / stretch, across = -dx * sa + dy * ca;
            float d = std::sqrt(along * along + across * across) / radius;
            if (d >= 1.0f) {
                continue;
            }
            float w;
            // The ring value only selects the profile; its size does not scale the brightness.
            if (ring > 0.0f) {
                // Out-of-focus dust: a faint disc with a brighter rim.
                w = (0.35f + 0.65f * smoothstep(0.7f, 0.95f, d)) * (1.0f - smoothstep(0.95f, 1.0f, d));
            } else {
                // The noise is sampled at image coordinates, 40 pixels per lattice cell, so
                // overlapping smudges share one pattern. It scales the blob by roughly 0.2 to 1.
                float breakup = 0.6f + 0.4f * noise.fbm(static_cast<float>(x) / 40.0f,
                                                        static_cast<float>(y) / 40.0f, 64, 64, 3);
                w = (1.0f - smoothstep(0.0f, 1.0f, d)) * breakup;
            }
            for (int c = 0; c < 3; ++c) {
                image.at(x, y, c) = std::min(1.0f, image.at(x, y, c) + w * colour[c]);
            }
        }
    }
}

} // namespace

Image ScreenTextures::white() {
    Image image(4, 4, 3);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.set(x, y, 1.0f, 1.0f, 1.0f);
        }
    }
    return image;
}

Image ScreenTextures::lensDirt(int width, int height) {
    Image image(width, height, 3);
    Noise noise(0x1e5d127u);
    // All features draw from this one sequence, so an added or removed draw changes everything
    // placed after it.
    Rng rng(0xd1a7u);
    // Blob sizes are given for an image 540 pixels high and grow in proportion; the feature counts
    // stay fixed.
    float scale = static_cast<float>(height) / 540.0f;
    auto tint = [&](float strength) {
        // One draw moves red and blue in opposite directions by up to 8 percent and leaves green
        // alone.
        float warm = rng.range(-1.0f, 1.0f) * 0.08f;
        return glm::vec3(1.0f + warm, 1.0f, 1.0f - warm) * strength;
    };
    for (int i = 0; i < 34; ++i) { // greasy smudges and wipe marks
        float x = rng.range(0, static_cast<float>(width)), y = rng.range(0, static_cast<float>(height));
        float radius = rng.range(30, 150) * scale, stretch = rng.range(1.0f, 2.6f),
              angle = rng.range(0, 3.14159f);
        addBlob(image, noise, x, y, radius, stretch, angle, tint(rng.range(0.04f, 0.16f)), 0.0f);
    }
    for (int i = 0; i < 26; ++i) { // out-of-focus dust
        float x = rng.range(0, static_cast<float>(width)), y = rng.range(0, static_cast<float>(height));
        addBlob(image, noise, x, y, rng.range(5, 16) * scale, 1.0f, 0.0f, tint(rng.range(0.12f, 0.3f)), 1.0f);
    }
    for (int i = 0; i < 420; ++i) { // sharp specks
        float x = rng.range(0, static_cast<float>(width)), y = rng.range(0, static_cast<float>(height));
        float radius = rng.range(0.8f, 3.2f) * scale;
        addBlob(image, noise, x, y, radius, rng.range(1.0f, 1.8f), rng.range(0, 3.14159f),
                tint(rng.range(0.3f, 0.95f)), 0.0f);
    }
    return image;
}

glm::vec3 ScreenTextures::grade(const glm::vec3& colour) {
    float luma = glm::dot(colour, glm::vec3(0.2126f, 0.7152f, 0.0722f));
    // Slightly less saturated, a soft S-curve, shadows pushed towards blue-teal,
    // highlights left almost neutral.
    glm::vec3 c = glm::mix(glm::vec3(luma), colour, 0.9f);
    // The curve fixes 0, 0.5 and 1. An input of 0.25 gives 0.156, and the 12 percent blend below
    // lowers it only to about 0.239.
    glm::vec3 s = c * c * (3.0f - 2.0f * c);
    c = glm::mix(c, s, 0.12f);
    // Squaring confines the tint to dark colours: full strength at black, a quarter at luma 0.5,
    // none at white.
    float shadow = (1.0f - luma) * (1.0f - luma);
    c += shadow * glm::vec3(-0.012f, 0.004f, 0.03f);
    c += luma * luma * glm::vec3(0.006f, 0.004f, -0.004f);
    // The tints can leave the range: black reaches -0.012 in red and white 1.006, so both are cut
    // back here.
    return glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f));
}

Image ScreenTextures::lut() {
    const int n = kLutSize;
    Image image(n * n, n, 3);
    for (int b = 0; b < n; ++b) {
        for (int g = 0; g < n; ++g) {
            for (int r = 0; r < n; ++r) {
                glm::vec3 in(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
                // Dividing by n - 1 puts exactly 0 and 1 on the outermost entries, so the table
                // covers the full range.
                glm::vec3 out = grade(in / static_cast<float>(n - 1));
                // Blue picks one of n square slices laid side by side, red the column within it
                // and green the row. With n = 16, blue 2 and red 3 land at x = 35. A reader of the
                // table must use the same layout.
                image.set(b * n + r, g, out.r, out.g, out.b);
            }
        }
    }
    return image;
}

bool ScreenTextures::write(const std::string& directory) {
    // The chain stops at the first failed write, so later images are not made, while those already
    // written stay.
    return white().writePng(directory + "/white.png", false) &&
           lensDirt(960, 540).writePng(directory + "/lensDirt.png", false) &&
           lut().writePng(directory + "/lut.png", false);
}

} // namespace ev::assetgen
