// A tiny 5 × 7 pixel font for the labels of the contact sheet: the digits, the
// decimal point, "s" and the blank; any other character is drawn as a hollow box.
#pragma once

#include "common/RgbImage.h"

#include <array>
#include <cstdint>
#include <string>

namespace ev::capture {

class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    static constexpr int kAdvance = kGlyphWidth + 1;

    using Color = std::array<std::uint8_t, 3>;

    // Width in pixels of `text` drawn at `scale` (no spacing after the last glyph).
    static int textWidth(const std::string& text, int scale);
    // Draws `text` with its top-left corner at (x, y); pixels outside the image are skipped.
    static void draw(tools::RgbImage& image, int x, int y, const std::string& text, int scale, Color color);
};

} // namespace ev::capture
