// What makes the hall a used building rather than a set of boxes: trims and raised
// panels on the walls, steel doors, two round ducts under the beams, cable trays
// along both walls, a grated gutter under the dolly's path and puddles on the floor.
#pragma once

#include "HallMeshes.h"

namespace ev::assetgen {

class HallFittings {
public:
    static void build(const HallMeshes& meshes);

private:
    static void wallTrims(MeshBuilder& concrete);
    static void wallPanels(MeshBuilder& concrete, MeshBuilder& steel);
    static void door(MeshBuilder& steel, int side, float centreZ);
    static void ducts(MeshBuilder& steel);
    static void cableTrays(MeshBuilder& steel);
    static void gutter(MeshBuilder& steel);
    static void puddles(MeshBuilder& water);
};

} // namespace ev::assetgen
