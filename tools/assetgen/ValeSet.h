// Set 2, the vale: a valley floor with a kerbed road and lamp posts along its bend,
// a small lake and scattered boulders, ridges rising to the west and north, steel
// gantries that carry the four small panels over the road, and the frame the neon
// sign hangs on.
#pragma once

#include "SceneData.h"

#include <glm/glm.hpp>
#include <vector>

namespace ev::assetgen {

class MeshBuilder;

class ValeSet {
public:
    ValeSet();
    GenScene build() const;
    // The lamps' glass, glowing: drawn unlit with the neon sign.
    GenScene lampGlass() const;

    // Ground height at (x, z), road cut and lake basin included.
    float height(float x, float z) const;

    static constexpr float kRoadY = 50.0f;
    static constexpr float kRoadHalfWidth = 250.0f;
    static constexpr float kLakeY = 15.0f;

    // A lamp post beside the road: where it stands and the way its arm reaches.
    struct LampPost {
        glm::vec3 base;
        glm::vec2 reach; // unit vector in (x, z), towards the road's centre
    };
    std::vector<LampPost> lampPosts() const;
    static constexpr float kLampHeight = 520.0f, kLampReach = 130.0f;

private:
    float naturalHeight(float x, float z) const;
    float roadDistance(float x, float z) const;
    float lakeDepth(float x, float z) const;
    void terrain(MeshBuilder& ground, MeshBuilder& rock) const;
    void road(MeshBuilder& asphalt) const;
    void gantries(MeshBuilder& steel) const;
    void signFrame(MeshBuilder& steel) const;
    void boulders(MeshBuilder& rock) const;
    void kerbs(MeshBuilder& kerb) const;
    void lamps(MeshBuilder& steel) const;
    glm::vec2 roadSide(size_t i) const; // unit, left of the direction of travel
    // Whether the road turns between centre-line point `from` and the point after i.
    bool turnsAt(size_t from, size_t i) const;

    std::vector<glm::vec2> roadLine; // centre line in (x, z), about every 75 units
};

} // namespace ev::assetgen
