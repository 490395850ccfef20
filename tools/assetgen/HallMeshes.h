// The hall's meshes, one per material, as the hall's parts add to them.
#pragma once

#include "MeshBuilder.h"

namespace ev::assetgen {

struct HallMeshes {
    MeshBuilder& floor;
    MeshBuilder& concrete;
    MeshBuilder& steel;
    MeshBuilder& stone;
    MeshBuilder& monolith;
    MeshBuilder& water;
    MeshBuilder& puddles;
};

} // namespace ev::assetgen
