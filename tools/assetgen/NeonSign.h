// The neon sign: EMBER over VALE in glowing tubes (circles swept along the
// strokes of our stroke font), standing over the vale's road and facing +z, so
// the last shot (camera at y 279 looking -z from z -1005) frames it.
#pragma once

#include "SceneData.h"

namespace ev::assetgen {

class NeonSign {
public:
    // Where the lettering sits; the vale builds the steel frame around it.
    struct Frame {
        float minX, maxX; // horizontal extent of the widest line
        float baseY;      // baseline of the lower line
        float middleY;    // between the two lines
        float topY;       // cap height of the upper line
        float z;          // plane of the tube centres
    };
    static Frame frame();

    static GenScene build();

    // Sized for the last shot's 45 degree view from 1645 units away: both lines keep
    // about a quarter of the half-height clear above them, and stay inside the
    // sides from one end of the truck to the other (centred on its midpoint).
    static constexpr float kLetterHeight = 230.0f;
    static constexpr float kLineGap = 55.0f;
    static constexpr float kBaseY = 250.0f;
    static constexpr float kCentreX = -590.0f;
    static constexpr float kZ = -2650.0f;
    static constexpr float kTubeRadius = 8.5f;
    static constexpr float kSpacing = 0.22f; // em between glyphs
};

} // namespace ev::assetgen
