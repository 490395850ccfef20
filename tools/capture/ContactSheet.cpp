// A grid of key moments, each scaled down to a tile and labelled with its time.
#include "ContactSheet.h"

#include "BitmapFont.h"

#include <algorithm>
#include <cmath>

namespace ev::capture {

namespace {
const BitmapFont::Color kBackground = {24, 24, 24};
const BitmapFont::Color kLabelColor = {255, 255, 255};
const BitmapFont::Color kLabelBacking = {0, 0, 0};

// Clips to the image on all four sides, so a rectangle may start at negative coordinates or run
// past the right or bottom edge.
void fill(tools::RgbImage& image, int x0, int y0, int width, int height, BitmapFont::Color color) {
    for (int y = std::max(0, y0); y < std::min(image.height, y0 + height); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x0 + width); ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = color[0], p[1] = color[1], p[2] = color[2];
        }
    }
}

// Copies whole rows at 3 bytes per pixel without clipping, so the caller must place `from`
// entirely inside `to`; compose() sizes the sheet to guarantee that.
void blit(tools::RgbImage& to, const tools::RgbImage& from, int x0, int y0) {
    for (int y = 0; y < from.height; ++y) {
        std::copy_n(from.at(0, y), static_cast<size_t>(from.width) * 3, to.at(x0, y0 + y));
    }
}
} // namespace

void ContactSheet::add(const tools::RgbImage& image, const std::string& label) {
    // Only the first image sets the tile size: 1920x1080 gives 320x180, while an image narrower
    // than kMaxTileWidth keeps its own width. Later images are scaled to that same size, stretched
    // if their aspect differs.
    if (tiles.empty()) {
        tileWidth = std::min(kMaxTileWidth, image.width);
        tileHeight =
            std::max(1, static_cast<int>(std::lround(double(image.height) * tileWidth / image.width)));
    }
    tiles.push_back({shrink(image, tileWidth, tileHeight), label});
}

// Each output pixel is the mean of the block of source pixels it covers. Going from 640 to 320
// columns, output column 1 averages source columns 2 and 3.
tools::RgbImage ContactSheet::shrink(const tools::RgbImage& image, int width, int height) {
    tools::RgbImage out(width, height);
    for (int ty = 0; ty < height; ++ty) {
        const int y0 = ty * image.height / height;
        // When enlarging, the integer division can give an empty span (2 rows to 4: row 0 would
        // cover 0 to 0). Taking at least one source pixel keeps `count` above zero for the
        // division below.
        const int y1 = std::max(y0 + 1, (ty + 1) * image.height / height);
        for (int tx = 0; tx < width; ++tx) {
            const int x0 = tx * image.width / width;
            const int x1 = std::max(x0 + 1, (tx + 1) * image.width / width);
            unsigned sum[3] = {0, 0, 0};
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += image.at(x, y)[c];
                    }
                }
            }
            const unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c) {
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3, not
                // 2.
                out.at(tx, ty)[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
            }
        }
    }
    return out;
}

std::string ContactSheet::labelFor(const std::string& seconds) {
    std::string text = seconds;
    // Without a decimal point the zeros are significant, so "100" must not be stripped.
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text + " s";
}

tools::RgbImage ContactSheet::compose() const {
    if (tiles.empty()) {
        return {};
    }
    const int columns = std::min<int>(kColumns, static_cast<int>(tiles.size()));
    // Rounds up so that a partly filled last row gets its space: 5 tiles in 4 columns make 2 rows.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    tools::RgbImage sheet(columns * tileWidth + (columns + 1) * kMargin,
                          rows * tileHeight + (rows + 1) * kMargin);
    fill(sheet, 0, 0, sheet.width, sheet.height, kBackground);

    const int scale = tileWidth >= 240 ? 2 : 1;
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Tiles fill row by row. With 320x180 tiles in 4 columns, tile 5 lands in column 1 of row
        // 1, at x = 8 + 328 = 336 and y = 8 + 188 = 196.
        const int x0 = kMargin + static_cast<int>(i) % columns * (tileWidth + kMargin);
        const int y0 = kMargin + static_cast<int>(i) / columns * (tileHeight + kMargin);
        blit(sheet, tiles[i].image, x0, y0);
        // Bottom left, on a black backing so that it reads on any picture.
        const int textWidth = BitmapFont::textWidth(tiles[i].label, scale);
        const int textHeight = BitmapFont::kGlyphHeight * scale;
        // The text sits 3 font pixels in from the tile's edges and the backing reaches 2 beyond
        // the text, leaving a strip of picture 1 wide to the left and below.
        const int x = x0 + 3 * scale, y = y0 + tileHeight - textHeight - 3 * scale;
        fill(sheet, x - 2 * scale, y - 2 * scale, textWidth + 4 * scale, textHeight + 4 * scale,
             kLabelBacking);
        BitmapFont::draw(sheet, x, y, tiles[i].label, scale, kLabelColor);
    }
    return sheet;
}

} // namespace ev::capture
