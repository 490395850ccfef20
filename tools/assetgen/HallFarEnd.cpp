// The far end. Everything is a closed solid with outward faces. The last panel
// (z -4493) is the only light here during the long shot, and its shadow map looks
// straight down: whatever stands under it either reaches the ceiling or is low, so
// no ledge puts the faces below it in shadow.
#include "HallFarEnd.h"

#include "HallSet.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// The pool, then the steps up to a terrace that runs into the portal's niche.
constexpr float kPoolMinX = -650.0f, kPoolMaxX = 350.0f, kPoolNearZ = -4640.0f, kPoolFarZ = -4980.0f;
constexpr float kPoolCurb = 40.0f, kPoolCurbHeight = 12.0f, kPoolWaterY = 7.0f;
constexpr float kStepsNearZ = -5080.0f, kStepRise = 35.0f, kStepRun = 60.0f;
constexpr float kStepsMinX = -1100.0f, kStepsMaxX = 620.0f;
constexpr int kStepCount = 4;
constexpr float kTerraceY = kStepRise * kStepCount;
// The portal wall, and behind it two narrower arches stepping back to the niche's end.
constexpr float kPortalFront = -5560.0f, kPortalBack = -5700.0f;
constexpr float kPortalCentreX = -150.0f, kPortalSpring = 650.0f, kPortalRadius = 380.0f,
                kPortalOuter = 560.0f;
constexpr float kRecessDepth = 100.0f, kRecessStep = 60.0f;
constexpr int kRecesses = 2;
constexpr float kNicheEnd = kPortalBack - kRecessDepth * kRecesses;
// The monolith's polished face looks straight back at the camera and the panels.
constexpr float kMonolithFront = -5380.0f, kMonolithBack = -5460.0f, kMonolithHalfWidth = 130.0f,
                kMonolithHeight = 720.0f;

void archRing(MeshBuilder& b, float cx, float spring, float inner, float outer, bool squareOuter, float z0,
              float z1, int segments) {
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

// An upright wall between z0 and z1, kPortalOuter to either side of the portal's
// centre line and up to the arch's crown, with a round-arched opening of `radius`;
// the spandrels fill the square around the arch.
void archedWall(MeshBuilder& b, float radius, float z0, float z1) {
    const float left = kPortalCentreX - kPortalOuter, right = kPortalCentreX + kPortalOuter;
    b.box({left, 0, z0}, {kPortalCentreX - radius, kPortalSpring, z1});
    b.box({kPortalCentreX + radius, 0, z0}, {right, kPortalSpring, z1});
    archRing(b, kPortalCentreX, kPortalSpring, radius, kPortalOuter, true, z0, z1, 16);
}

} // namespace

void HallFarEnd::pool(MeshBuilder& curb, MeshBuilder& water) {
    const float w = kPoolCurb, h = kPoolCurbHeight;
    curb.box({kPoolMinX, 0, kPoolNearZ - w}, {kPoolMaxX, h, kPoolNearZ});
    curb.box({kPoolMinX, 0, kPoolFarZ}, {kPoolMaxX, h, kPoolFarZ + w});
    curb.box({kPoolMinX, 0, kPoolFarZ + w}, {kPoolMinX + w, h, kPoolNearZ - w});
    curb.box({kPoolMaxX - w, 0, kPoolFarZ + w}, {kPoolMaxX, h, kPoolNearZ - w});
    water.box({kPoolMinX + w, 0, kPoolFarZ + w}, {kPoolMaxX - w, kPoolWaterY, kPoolNearZ - w});
    // Stepping stones across the water, a little off the camera's line, break the
    // flat band of the pool into a foreground of their own.
    for (int i = 0; i < 3; ++i) {
        float z = kPoolNearZ - 95.0f - 95.0f * static_cast<float>(i);
        float x = -95.0f + 20.0f * static_cast<float>(i % 2);
        curb.chamferedBox({x, z}, {38.0f, 30.0f}, 6.0f, 0.0f, kPoolCurbHeight + 2.0f);
    }
}

void HallFarEnd::steps(MeshBuilder& stone, MeshBuilder& steel) {
    // Each step a solid block from the floor, so the risers face the camera and the
    // panel above lights the treads; a steel nosing draws a line along each edge.
    for (int i = 0; i < kStepCount; ++i) {
        float top = kStepRise * static_cast<float>(i + 1);
        float front = kStepsNearZ - kStepRun * static_cast<float>(i);
        stone.box({kStepsMinX, 0, kPortalFront}, {kStepsMaxX, top, front});
        steel.box({kStepsMinX, top - 7.0f, front}, {kStepsMaxX, top + 1.0f, front + 5.0f});
    }
    // Cheek walls close the flight at both ends, sloping up towards the portal.
    for (float x : {kStepsMinX - 90.0f, kStepsMaxX}) {
        const float back = kPortalFront, front = kStepsNearZ + 20.0f, high = kTerraceY + 70.0f, low = 60.0f;
        stone.hexahedron({glm::vec3(x, 0, back), glm::vec3(x + 90, 0, back), glm::vec3(x + 90, 0, front),
                          glm::vec3(x, 0, front), glm::vec3(x, high, back), glm::vec3(x + 90, high, back),
                          glm::vec3(x + 90, low, front), glm::vec3(x, low, front)});
    }
}

void HallFarEnd::portal(MeshBuilder& stone, MeshBuilder& trim) {
    const float left = kPortalCentreX - kPortalOuter, right = kPortalCentreX + kPortalOuter;
    const float top = kPortalSpring + kPortalOuter;
    const float z0 = kPortalBack, z1 = kPortalFront;
    stone.box({HallSet::kMinX, 0, z0}, {left, HallSet::kCeilingY, z1});
    stone.box({right, 0, z0}, {HallSet::kMaxX, HallSet::kCeilingY, z1});
    stone.box({left, top, z0}, {right, HallSet::kCeilingY, z1});
    archedWall(stone, kPortalRadius, z0, z1);
    stone.box({kPortalCentreX - kPortalRadius, 0, z0}, {kPortalCentreX + kPortalRadius, kTerraceY, z1});
    // A steel band lining the opening (arch and jambs), standing proud of the wall.
    const float band = 22.0f, proud = 15.0f;
    const float openLeft = kPortalCentreX - kPortalRadius, openRight = kPortalCentreX + kPortalRadius;
    archRing(trim, kPortalCentreX, kPortalSpring, kPortalRadius - band, kPortalRadius, false, z0, z1 + proud,
             24);
    trim.box({openLeft, kTerraceY, z0}, {openLeft + band, kPortalSpring, z1 + proud});
    trim.box({openRight - band, kTerraceY, z0}, {openRight, kPortalSpring, z1 + proud});
}

void HallFarEnd::niche(MeshBuilder& stone, MeshBuilder& steel) {
    // Receding arches: each a step narrower and deeper, so the light from the last
    // panel grazes a new edge at every layer; the terrace runs through all of them.
    const float left = kPortalCentreX - kPortalOuter, right = kPortalCentreX + kPortalOuter;
    const float top = kPortalSpring + kPortalOuter;
    for (int i = 1; i <= kRecesses; ++i) {
        const float radius = kPortalRadius - kRecessStep * static_cast<float>(i);
        const float front = kPortalBack - kRecessDepth * static_cast<float>(i - 1),
                    back = front - kRecessDepth;
        archedWall(stone, radius, back, front);
        stone.box({kPortalCentreX - radius, 0, back}, {kPortalCentreX + radius, kTerraceY, front});
    }
    stone.box({left, 0, kNicheEnd - 60.0f}, {right, top, kNicheEnd});
    // A thin steel band on the innermost arch, the last edge the light reaches.
    const float inner = kPortalRadius - kRecessStep * kRecesses;
    archRing(steel, kPortalCentreX, kPortalSpring, inner - 14.0f, inner, false, kNicheEnd,
             kNicheEnd + kRecessDepth + 8.0f, 24);
}

void HallFarEnd::monolith(MeshBuilder& stone, MeshBuilder& plinth) {
    const float x0 = kPortalCentreX - kMonolithHalfWidth, x1 = kPortalCentreX + kMonolithHalfWidth;
    const float zc = 0.5f * (kMonolithFront + kMonolithBack);
    plinth.chamferedBox({kPortalCentreX, zc}, {kMonolithHalfWidth + 50, 90}, 12.0f, kTerraceY,
                        kTerraceY + 12.0f);
    plinth.box({x0 - 30, kTerraceY + 12.0f, kMonolithBack - 30},
               {x1 + 30, kTerraceY + 25, kMonolithFront + 30});
    stone.box({x0, kTerraceY + 25, kMonolithBack}, {x1, kTerraceY + 25 + kMonolithHeight, kMonolithFront});
}

void HallFarEnd::pylons(MeshBuilder& stone, MeshBuilder& polished) {
    // Two stone pylons flank the portal, up into the ceiling; polished fins on the
    // portal wall beside them catch the panel's breathing as moving bands of light.
    // All of them reach the ceiling: a top below the last panel would shade the whole
    // face beneath it in that panel's straight-down shadow map.
    for (float x : {-850.0f, 550.0f}) {
        stone.chamferedBox({x, -5440.0f}, {60.0f, 60.0f}, 12.0f, kTerraceY, HallSet::kCeilingY);
    }
    for (float x : {-1330.0f, -1210.0f, -1060.0f, 670.0f, 735.0f}) {
        polished.box({x - 12, 0, kPortalFront}, {x + 12, HallSet::kCeilingY, kPortalFront + 45.0f});
    }
}

void HallFarEnd::build(const HallMeshes& m) {
    pool(m.stone, m.water);
    steps(m.stone, m.steel);
    portal(m.stone, m.steel);
    niche(m.stone, m.steel);
    monolith(m.monolith, m.stone);
    pylons(m.stone, m.monolith);
}

} // namespace ev::assetgen
