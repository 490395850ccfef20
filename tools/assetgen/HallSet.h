// Set 1, the hall: a long brutalist concourse of wet concrete and dark steel
// around the row of ceiling panels, with ducts, cable trays, trims, doors, drains
// and puddles, ending under the last panel in a pool, pale stone steps, a polished
// monolith and an arched portal (z -4600 .. -5960).
#pragma once

#include "SceneData.h"

#include <vector>

namespace ev::assetgen {

class MeshBuilder;

class HallSet {
public:
    static GenScene build();

    // Interior extent (the inner faces of walls, floor and ceiling).
    static constexpr float kMinX = -1400.0f, kMaxX = 800.0f;
    static constexpr float kNearZ = 800.0f, kFarZ = -6500.0f;
    static constexpr float kCeilingY = 1500.0f;
    // Pillars stand in two rows, every 500 units from near the entrance to the pool,
    // with a pilaster on each wall at every row.
    static constexpr float kLeftColumnX = -1180.0f, kRightColumnX = 520.0f;
    static constexpr float kPilasterDepth = 60.0f, kPilasterHalfWidth = 50.0f;
    static std::vector<float> columnRows();

private:
    static void shell(MeshBuilder& floor, MeshBuilder& walls);
    static void colonnades(MeshBuilder& concrete, MeshBuilder& steel);
    static void hangers(MeshBuilder& steel);
};

} // namespace ev::assetgen
