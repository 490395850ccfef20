// The far end of the hall, seen for half a minute from a fixed camera at z -4528:
// in depth layers from the camera, a pool, steps with steel nosings between cheek
// walls, a terrace with the polished monolith, stone pylons and polished fins, and
// the portal wall whose arch steps back in receding rings to a ring sculpture in a
// deep niche (z -4640 .. -5960).
#pragma once

#include "HallMeshes.h"

namespace ev::assetgen {

class HallFarEnd {
public:
    static void build(const HallMeshes& meshes);

private:
    static void pool(MeshBuilder& curb, MeshBuilder& water);
    static void steps(MeshBuilder& stone, MeshBuilder& steel);
    static void portal(MeshBuilder& stone, MeshBuilder& trim);
    static void niche(MeshBuilder& stone, MeshBuilder& steel);
    static void monolith(MeshBuilder& stone, MeshBuilder& plinth);
    static void pylons(MeshBuilder& stone, MeshBuilder& polished);
};

} // namespace ev::assetgen
