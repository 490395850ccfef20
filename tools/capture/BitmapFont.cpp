// A tiny 5 × 7 pixel font for the contact sheet's labels.
#include "BitmapFont.h"

namespace ev::capture {

namespace {

// Rows top to bottom; bit 4 is the leftmost column.
using Glyph = std::array<std::uint8_t, BitmapFont::kGlyphHeight>;

// Indexed by the character minus '0', so the rows must stay in digit order.
const Glyph kDigits[10] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}, // 9
};
const Glyph kPoint = {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C};
const Glyph kLetterS = {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E};
const Glyph kBlank = {};
const Glyph kUnknown = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

// Every character gets a glyph, so draw needs no error path. The references point at constants of
// this file and never dangle.
const Glyph& glyphOf(char c) {
    if (c >= '0' && c <= '9') {
        return kDigits[c - '0'];
    }
    switch (c) {
    case '.':
        return kPoint;
    case 's':
        return kLetterS;
    case ' ':
        return kBlank;
    default:
        return kUnknown;
    }
}

// Each pixel is tested against the image on its own, so a block that straddles an edge still
// paints the part inside. A size of zero or less paints nothing.
void fillBlock(tools::RgbImage& image, int x, int y, int size, BitmapFont::Color color) {
    for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
            if (x + dx >= 0 && x + dx < image.width && y + dy >= 0 && y + dy < image.height) {
                std::uint8_t* p = image.at(x + dx, y + dy);
                p[0] = color[0], p[1] = color[1], p[2] = color[2];
            }
        }
    }
}

} // namespace

// Each character takes kAdvance columns, less the gap after the last: five characters at scale 2
// give (5 * 6 - 1) * 2 = 58 pixels. Empty text is handled apart because the formula would yield a
// negative width.
int BitmapFont::textWidth(const std::string& text, int scale) {
    return text.empty() ? 0 : (static_cast<int>(text.size()) * kAdvance - 1) * scale;
}

void BitmapFont::draw(tools::RgbImage& image, int x, int y, const std::string& text, int scale, Color color) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = glyphOf(text[i]);
        // The position comes from the index alone, so blanks and unknown characters take the same
        // room as digits. At scale 2 each glyph starts 12 pixels after the previous one.
        const int left = x + static_cast<int>(i) * kAdvance * scale;
        for (int row = 0; row < kGlyphHeight; ++row) {
            for (int column = 0; column < kGlyphWidth; ++column) {
                // The mask moves right with the column: column 0 tests 0x10 and column 4 tests
                // 0x01.
                if (glyph[static_cast<size_t>(row)] & (0x10 >> column)) {
                    fillBlock(image, left + column * scale, y + row * scale, scale, color);
                }
            }
        }
    }
}

} // namespace ev::capture
