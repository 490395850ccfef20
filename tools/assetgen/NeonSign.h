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

    static constexpr float kLetterHeight = 240.0f;
    static constexpr float kLineGap = 60.0f;
    static constexpr float kBaseY = 300.0f;
    static constexpr float kCentreX = -620.0f;
    static constexpr float kZ = -2500.0f;
    static constexpr float kTubeRadius = 8.5f;
    static constexpr float kSpacing = 0.22f; // em between glyphs
};

} // namespace ev::assetgen
