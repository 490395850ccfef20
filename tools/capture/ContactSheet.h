// A grid of key moments, each scaled down to a tile and labelled with its time.
#pragma once

#include "common/RgbImage.h"

#include <string>
#include <vector>

namespace ev::capture {

class ContactSheet {
public:
    static constexpr int kColumns = 4;
    static constexpr int kMaxTileWidth = 320;
    static constexpr int kMargin = 8;

    // Tiles keep the aspect of the first image added.
    void add(const tools::RgbImage& image, const std::string& label);
    bool empty() const { return tiles.empty(); }
    tools::RgbImage compose() const;

    // An area-averaged copy of `image` at width × height.
    static tools::RgbImage shrink(const tools::RgbImage& image, int width, int height);
    // "20.000" -> "20 s", "0.200" -> "0.2 s"
    static std::string labelFor(const std::string& seconds);

private:
    struct Tile {
        tools::RgbImage image;
        std::string label;
    };
    std::vector<Tile> tiles;
    int tileWidth = 0;
    int tileHeight = 0;
};

} // namespace ev::capture
