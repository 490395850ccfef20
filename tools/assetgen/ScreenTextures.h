// The images the post-processing reads directly: a white fallback texture, the
// lens-dirt mask and the colour-grading look-up table.
//
// lut.png layout: a 32 x 32 x 32 table stored as a 1024 x 32 RGB strip of 32
// square tiles. Within a tile, red grows along x (column 0 = red 0, column 31 =
// red 1) and green along y (first image row = green 0, last row = green 1); blue
// selects the tile (tile 0 = blue 0, tile 31 = blue 1). So the entry for the
// input colour (r, g, b), each an index 0..31, is the pixel at
// x = b * 32 + r, y = g, and holds the graded display colour. Sampling it the
// way it is uploaded (first row at t = 0): t = (g * 31 + 0.5) / 32 and
// s = (b_index * 32 + r * 31 + 0.5) / 1024, blending between the two nearest
// blue tiles.
#pragma once

#include "Image.h"

#include <glm/glm.hpp>
#include <string>

namespace ev::assetgen {

class ScreenTextures {
public:
    static constexpr int kLutSize = 32;

    static Image white();
    static Image lensDirt(int width, int height);
    static Image lut();
    // The grade the table holds: a gentle cool night look on display values in [0, 1].
    static glm::vec3 grade(const glm::vec3& colour);

    // Writes white.png, lensDirt.png and lut.png into the directory.
    static bool write(const std::string& directory);
};

} // namespace ev::assetgen
