// The hall. Everything is built from closed solids (boxes and arch wedges) with
// outward faces, so the shadow pass can cull back faces; the room shell is a set
// of thick slabs whose inner faces the camera sees.
#include "HallSet.h"

#include "Layout.h"
#include "MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kShell = 60.0f; // thickness of walls, floor and ceiling slabs

// Column rows stand every 500 units from near the entrance to the pool.
constexpr float kColumnFirstZ = 500.0f;
constexpr float kColumnLastZ = -5000.0f;
constexpr float kColumnStep = 500.0f;
constexpr float kLeftColumnX = -1180.0f;
constexpr float kRightColumnX = 520.0f;
constexpr float kRibBottom = 1380.0f;

// The far end sits under the last panel, which is the only light there during the
// long fixed shot from z -4528: pool, steps, a terrace with the monolith, and the
// portal wall closing the hall behind them.
constexpr float kPoolMinX = -650.0f, kPoolMaxX = 350.0f, kPoolNearZ = -4640.0f, kPoolFarZ = -4980.0f;
constexpr float kPoolCurb = 40.0f, kPoolCurbHeight = 12.0f, kPoolWaterY = 7.0f;
constexpr float kStepsNearZ = -5080.0f, kStepRise = 35.0f, kStepRun = 60.0f;
constexpr float kStepsMinX = -1100.0f, kStepsMaxX = 620.0f;
constexpr int kStepCount = 4;
constexpr float kTerraceY = kStepRise * kStepCount;
constexpr float kPortalFront = -5560.0f, kPortalBack = -5700.0f, kNicheBack = -5760.0f;
constexpr float kPortalCentreX = -150.0f, kPortalSpring = 650.0f, kPortalRadius = 380.0f,
                kPortalOuter = 560.0f;
// The monolith's polished face looks straight back at the camera and the panels.
constexpr float kMonolithFront = -5380.0f, kMonolithBack = -5460.0f, kMonolithHalfWidth = 130.0f,
                kMonolithHeight = 720.0f;

std::vector<float> columnRows() {
    std::vector<float> rows;
    for (float z = kColumnFirstZ; z >= kColumnLastZ - 1.0f; z -= kColumnStep) {
        rows.push_back(z);
    }
    return rows;
}

void column(MeshBuilder& b, float x, float z) {
    b.box({x - 65, 0, z - 65}, {x + 65, 40, z + 65});            // plinth
    b.box({x - 45, 0, z - 45}, {x + 45, 1320, z + 45});          // shaft
    b.box({x - 70, 1320, z - 70}, {x + 70, kRibBottom, z + 70}); // capital under the beams
}

} // namespace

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
        concrete.box({kMinX, 0, z - 50}, {kMinX + 60, kCeilingY, z + 50});
        concrete.box({kMaxX - 60, 0, z - 50}, {kMaxX, kCeilingY, z + 50});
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

void HallSet::pool(MeshBuilder& curb, MeshBuilder& water) {
    const float w = kPoolCurb, h = kPoolCurbHeight;
    curb.box({kPoolMinX, 0, kPoolNearZ - w}, {kPoolMaxX, h, kPoolNearZ});
    curb.box({kPoolMinX, 0, kPoolFarZ}, {kPoolMaxX, h, kPoolFarZ + w});
    curb.box({kPoolMinX, 0, kPoolFarZ + w}, {kPoolMinX + w, h, kPoolNearZ - w});
    curb.box({kPoolMaxX - w, 0, kPoolFarZ + w}, {kPoolMaxX, h, kPoolNearZ - w});
    water.box({kPoolMinX + w, 0, kPoolFarZ + w}, {kPoolMaxX - w, kPoolWaterY, kPoolNearZ - w});
}

void HallSet::steps(MeshBuilder& stone) {
    // Each step a solid block from the floor, so the risers face the camera and the
    // panel above lights the treads.
    for (int i = 0; i < kStepCount; ++i) {
        float top = kStepRise * static_cast<float>(i + 1);
        float front = kStepsNearZ - kStepRun * static_cast<float>(i);
        stone.box({kStepsMinX, 0, kPortalFront}, {kStepsMaxX, top, front});
    }
}

void HallSet::archRing(MeshBuilder& b, float cx, float spring, float inner, float outer, bool squareOuter,
                       float z0, float z1, int segments) {
    // Wedges between the inner half circle and either a concentric circle or the
    // square of half-size `outer` (the spandrels). Local box axes: x against the
    // angle, y outwards, z along z, which keeps the wedges' faces outward.
    auto point = [&](float angle, bool outside) {
        glm::vec2 d(std::cos(angle), std::sin(angle));
        float r = inner;
        if (outside) {
            r = squareOuter ? outer / std::max(std::fabs(d.x), std::fabs(d.y)) : outer;
        }
        return glm::vec2(cx, spring) + r * d;
    };
    for (int i = 0; i < segments; ++i) {
        float a0 = kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        glm::vec2 i0 = point(a0, false), i1 = point(a1, false), o0 = point(a0, true), o1 = point(a1, true);
        b.hexahedron({glm::vec3(i1, z0), glm::vec3(i0, z0), glm::vec3(i0, z1), glm::vec3(i1, z1),
                      glm::vec3(o1, z0), glm::vec3(o0, z0), glm::vec3(o0, z1), glm::vec3(o1, z1)});
    }
}

void HallSet::portal(MeshBuilder& stone, MeshBuilder& trim) {
    const float left = kPortalCentreX - kPortalOuter, right = kPortalCentreX + kPortalOuter;
    const float openLeft = kPortalCentreX - kPortalRadius, openRight = kPortalCentreX + kPortalRadius;
    const float top = kPortalSpring + kPortalOuter;
    const float z0 = kPortalBack, z1 = kPortalFront;
    stone.box({kMinX, 0, z0}, {left, kCeilingY, z1});
    stone.box({right, 0, z0}, {kMaxX, kCeilingY, z1});
    stone.box({left, 0, z0}, {openLeft, kPortalSpring, z1});
    stone.box({openRight, 0, z0}, {right, kPortalSpring, z1});
    stone.box({left, top, z0}, {right, kCeilingY, z1});
    archRing(stone, kPortalCentreX, kPortalSpring, kPortalRadius, kPortalOuter, true, z0, z1, 16);
    // The opening is a niche closed at the back of the wall: close enough to the last
    // panel to be lit, where the hall beyond would only show as a black hole.
    stone.box({left, 0, kNicheBack}, {right, top, z0});
    stone.box({openLeft, 0, z0}, {openRight, kTerraceY, z1}); // the terrace runs into the niche
    // A steel band lining the opening (arch and jambs), standing proud of the wall.
    const float band = 22.0f, proud = 15.0f;
    archRing(trim, kPortalCentreX, kPortalSpring, kPortalRadius - band, kPortalRadius, false, z0, z1 + proud,
             24);
    trim.box({openLeft, kTerraceY, z0}, {openLeft + band, kPortalSpring, z1 + proud});
    trim.box({openRight - band, kTerraceY, z0}, {openRight, kPortalSpring, z1 + proud});
}

void HallSet::monolith(MeshBuilder& stone, MeshBuilder& plinth) {
    const float x0 = kPortalCentreX - kMonolithHalfWidth, x1 = kPortalCentreX + kMonolithHalfWidth;
    plinth.box({x0 - 30, kTerraceY, kMonolithBack - 30}, {x1 + 30, kTerraceY + 25, kMonolithFront + 30});
    stone.box({x0, kTerraceY + 25, kMonolithBack}, {x1, kTerraceY + 25 + kMonolithHeight, kMonolithFront});
}

void HallSet::pylons(MeshBuilder& stone) {
    // Two plain stone pylons flank the portal, up into the ceiling. Anything with a top
    // below the last panel (a cap, a band standing proud) would shade the whole face
    // beneath it in that panel's straight-down shadow map.
    for (float x : {-850.0f, 550.0f}) {
        stone.box({x - 60, kTerraceY, -5500}, {x + 60, kCeilingY, -5380});
    }
}

GenScene HallSet::build() {
    GenScene scene;
    unsigned floorMat = scene.addMaterial({"Floor", glm::vec3(1.0f), "WetConcrete", 96.0f});
    unsigned concreteMat = scene.addMaterial({"Concrete", glm::vec3(1.0f), "ConcretePanel", 16.0f});
    unsigned steelMat = scene.addMaterial({"Steel", glm::vec3(1.0f), "DarkMetal", 48.0f});
    unsigned stoneMat = scene.addMaterial({"Limestone", glm::vec3(1.0f), "Limestone", 24.0f});
    unsigned monolithMat = scene.addMaterial({"Monolith", glm::vec3(1.0f), "PolishedStone", 256.0f});
    unsigned waterMat = scene.addMaterial({"PoolWater", glm::vec3(1.0f), "PoolTile", 256.0f});

    // One mesh per material: the importer's vertex pre-transform merges meshes of a
    // material anyway, so this keeps the imported names meaningful.
    MeshBuilder floor("Floor", floorMat, 400.0f), concrete("Concrete", concreteMat, 600.0f);
    MeshBuilder steel("Steel", steelMat, 300.0f), stone("Limestone", stoneMat, 400.0f);
    MeshBuilder monolithStone("Monolith", monolithMat, 500.0f), water("PoolWater", waterMat, 320.0f);

    shell(floor, concrete);
    colonnades(concrete, steel);
    hangers(steel);
    pool(stone, water);
    steps(stone);
    portal(stone, steel);
    monolith(monolithStone, stone);
    pylons(stone);

    for (MeshBuilder* b : {&floor, &concrete, &steel, &stone, &monolithStone, &water}) {
        scene.meshes.push_back(b->take());
    }
    return scene;
}

} // namespace ev::assetgen
