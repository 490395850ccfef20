// The hall's shell, colonnades and panel hangers; the fittings and the far end are
// built by their own classes. Everything is a closed solid with outward faces, so
// the shadow pass can cull back faces; the room shell is a set of thick slabs whose
// inner faces the camera sees.
#include "HallSet.h"

#include "HallFarEnd.h"
#include "HallFittings.h"
#include "HallMeshes.h"
#include "Layout.h"
#include "MeshBuilder.h"

#include <iterator>

namespace ev::assetgen {

namespace {

constexpr float kShell = 60.0f; // thickness of walls, floor and ceiling slabs

// Column rows stand every 500 units from near the entrance to the pool.
constexpr float kColumnFirstZ = 500.0f;
constexpr float kColumnLastZ = -5000.0f;
constexpr float kColumnStep = 500.0f;
constexpr float kRibBottom = 1380.0f;

// A chamfered pillar: a stepped plinth, a shaft in three drums with recessed joints
// (a broken silhouette for the dolly and the side view), a stepped capital.
void column(MeshBuilder& b, float x, float z) {
    const glm::vec2 c(x, z);
    b.chamferedBox(c, {75, 75}, 20, 0, 30);
    b.chamferedBox(c, {60, 60}, 16, 30, 55);
    constexpr float kJoints[] = {55, 620, 1200, 1300};
    for (size_t i = 0; i + 1 < std::size(kJoints); ++i) {
        b.chamferedBox(c, {45, 45}, 14, kJoints[i] + (i > 0 ? 14.0f : 0.0f), kJoints[i + 1]);
        if (i > 0) {
            b.chamferedBox(c, {39, 39}, 12, kJoints[i], kJoints[i] + 14.0f);
        }
    }
    b.chamferedBox(c, {60, 60}, 16, 1300, 1340);
    b.chamferedBox(c, {75, 75}, 20, 1340, kRibBottom);
}

} // namespace

std::vector<float> HallSet::columnRows() {
    std::vector<float> rows;
    for (float z = kColumnFirstZ; z >= kColumnLastZ - 1.0f; z -= kColumnStep) {
        rows.push_back(z);
    }
    return rows;
}

void HallSet::shell(MeshBuilder& floor, MeshBuilder& walls) {
    const float x0 = kMinX - kShell, x1 = kMaxX + kShell, zNear = kNearZ + kShell, zFar = kFarZ - kShell;
    floor.box({kMinX, -40.0f, kFarZ}, {kMaxX, 0.0f, kNearZ});
    walls.box({x0, -40.0f, zFar}, {kMinX, kCeilingY + kShell, zNear});         // left
    walls.box({kMaxX, -40.0f, zFar}, {x1, kCeilingY + kShell, zNear});         // right
    walls.box({kMinX, -40.0f, zFar}, {kMaxX, kCeilingY + kShell, kFarZ});      // far
    walls.box({kMinX, -40.0f, kNearZ}, {kMaxX, kCeilingY + kShell, zNear});    // near
    walls.box({kMinX, kCeilingY, kFarZ}, {kMaxX, kCeilingY + kShell, kNearZ}); // ceiling
}

void HallSet::colonnades(MeshBuilder& concrete, MeshBuilder& ribs) {
    for (float z : columnRows()) {
        column(concrete, kLeftColumnX, z);
        column(concrete, kRightColumnX, z);
        const float w = kPilasterHalfWidth, d = kPilasterDepth;
        concrete.box({kMinX, 0, z - w}, {kMinX + d, kCeilingY, z + w});
        concrete.box({kMaxX - d, 0, z - w}, {kMaxX, kCeilingY, z + w});
        ribs.box({kMinX, kRibBottom, z - 30}, {kMaxX, kCeilingY, z + 30});
    }
    for (float x : {kLeftColumnX, kRightColumnX}) {
        ribs.box({x - 45, kRibBottom, kColumnLastZ}, {x + 45, kCeilingY, kColumnFirstZ});
    }
}

void HallSet::hangers(MeshBuilder& steel) {
    // One rod above the fixed end of each ceiling panel, up into the ceiling.
    for (float z : layout::kPanelZ) {
        steel.box({layout::kPanelX - 4, layout::kPanelHangY + 4, z - 4},
                  {layout::kPanelX + 4, kCeilingY, z + 4});
        steel.box({layout::kPanelX - 30, layout::kPanelHangY + 4, z - 6},
                  {layout::kPanelX + 30, layout::kPanelHangY + 12, z + 6});
    }
}

GenScene HallSet::build() {
    // Materials in the order the passes draw them, nearest first: whatever stands in front
    // of the room's walls, ceiling and floor is drawn before them, so the depth test turns
    // their hidden parts away early in every pass, with or without a depth-only draw ahead.
    // The shell is a material of its own for that alone; it looks like the colonnades'
    // concrete.
    GenScene scene;
    unsigned puddleMat = scene.addMaterial({"Puddles", glm::vec3(1.8f), "Water", 256.0f});
    unsigned steelMat = scene.addMaterial({"Steel", glm::vec3(1.0f), "DarkMetal", 48.0f});
    unsigned monolithMat = scene.addMaterial({"Monolith", glm::vec3(1.0f), "PolishedStone", 256.0f});
    unsigned waterMat = scene.addMaterial({"PoolWater", glm::vec3(1.0f), "PoolTile", 256.0f});
    unsigned concreteMat = scene.addMaterial({"Concrete", glm::vec3(1.0f), "ConcretePanel", 16.0f});
    unsigned stoneMat = scene.addMaterial({"Limestone", glm::vec3(1.0f), "Limestone", 24.0f});
    unsigned shellMat = scene.addMaterial({"Shell", glm::vec3(1.0f), "ConcretePanel", 16.0f});
    unsigned floorMat = scene.addMaterial({"Floor", glm::vec3(1.0f), "WetConcrete", 96.0f});

    // One mesh per material: the importer's vertex pre-transform merges meshes of a
    // material anyway, so this keeps the imported names meaningful.
    MeshBuilder puddles("Puddles", puddleMat, 400.0f), steel("Steel", steelMat, 300.0f);
    MeshBuilder monolithStone("Monolith", monolithMat, 500.0f), water("PoolWater", waterMat, 320.0f);
    MeshBuilder concrete("Concrete", concreteMat, 600.0f), stone("Limestone", stoneMat, 400.0f);
    MeshBuilder walls("Shell", shellMat, 600.0f), floor("Floor", floorMat, 400.0f);
    const HallMeshes meshes{floor, concrete, steel, stone, monolithStone, water, puddles};

    shell(floor, walls);
    colonnades(concrete, steel);
    hangers(steel);
    HallFittings::build(meshes);
    HallFarEnd::build(meshes);

    for (MeshBuilder* b : {&puddles, &steel, &monolithStone, &water, &concrete, &stone, &walls, &floor}) {
        scene.meshes.push_back(b->take());
    }
    return scene;
}

} // namespace ev::assetgen
