// Fixed places the sets are built around: where the demo hangs its area lights.
#pragma once

namespace ev::assetgen::layout {

// Centres of the four ceiling panels (their fixed end in x), shared by both sets.
constexpr float kPanelX = -444.621f;
constexpr float kPanelY = 1151.0f;
constexpr float kPanelHangY = 1176.0f; // the panels' plane: 25 units above their centre
constexpr float kPanelZ[4] = {-796.9925f, -2762.1465f, -3256.0345f, -4492.8255f};

} // namespace ev::assetgen::layout
