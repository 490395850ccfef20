// Set 1, the hall: a long brutalist concourse of wet concrete and dark steel
// around the row of ceiling panels, ending under the last panel in a pool, pale
// stone steps, a polished monolith and an arched portal (z -4600 .. -5800).
#pragma once

#include "SceneData.h"

namespace ev::assetgen {

class MeshBuilder;

class HallSet {
public:
    static GenScene build();

    // Interior extent (the inner faces of walls, floor and ceiling).
    static constexpr float kMinX = -1400.0f, kMaxX = 800.0f;
    static constexpr float kNearZ = 800.0f, kFarZ = -6500.0f;
    static constexpr float kCeilingY = 1500.0f;

private:
    static void shell(MeshBuilder& floor, MeshBuilder& walls);
    static void colonnades(MeshBuilder& concrete, MeshBuilder& steel);
    static void hangers(MeshBuilder& steel);
    static void pool(MeshBuilder& curb, MeshBuilder& water);
    static void steps(MeshBuilder& stone);
    static void portal(MeshBuilder& stone, MeshBuilder& trim);
    static void monolith(MeshBuilder& stone, MeshBuilder& plinth);
    static void pylons(MeshBuilder& stone);
    static void archRing(MeshBuilder& builder, float centreX, float springY, float innerRadius,
                         float outerHalf, bool squareOuter, float z0, float z1, int segments);
};

} // namespace ev::assetgen
