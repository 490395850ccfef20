// The hall's fittings. Walls are addressed by side (0 left, 1 right) and by depth
// out from the wall's inner face, so both walls share one description.
#include "HallFittings.h"

#include "HallSet.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Where the hall's long fittings end: the face of the portal wall.
constexpr float kFittingsFarZ = -5560.0f;
constexpr float kDuctY = 1300.0f, kDuctRadius = 42.0f;
constexpr int kDuctSides = 12; // seen from below at a distance: twelve sides read round
constexpr float kDuctX[] = {-980.0f, 330.0f};
constexpr float kTrayY = 1205.0f;
// The dolly runs down the middle at x -150 from z -4528 to -532.
constexpr float kGutterX = -150.0f, kGutterHalfWidth = 22.0f;
constexpr float kGutterNearZ = 700.0f, kGutterFarZ = -4560.0f, kGratingLength = 200.0f;

// A box against a wall: depth d0..d1 out from its inner face, y and z as given.
void wallBox(MeshBuilder& b, int side, float d0, float d1, float y0, float y1, float z0, float z1) {
    if (side == 0) {
        b.box({HallSet::kMinX + d0, y0, z0}, {HallSet::kMinX + d1, y1, z1});
    } else {
        b.box({HallSet::kMaxX - d1, y0, z0}, {HallSet::kMaxX - d0, y1, z1});
    }
}

// A rectangular frame of bars `bar` wide standing `proud` off the wall.
void wallFrame(MeshBuilder& b, int side, float y0, float y1, float z0, float z1, float bar, float proud) {
    wallBox(b, side, 0, proud, y0, y0 + bar, z0, z1);
    wallBox(b, side, 0, proud, y1 - bar, y1, z0, z1);
    wallBox(b, side, 0, proud, y0 + bar, y1 - bar, z0, z0 + bar);
    wallBox(b, side, 0, proud, y0 + bar, y1 - bar, z1 - bar, z1);
}

// Bays between pilasters: (near z, far z) of the clear wall between two rows.
std::vector<std::pair<float, float>> bays() {
    std::vector<float> rows = HallSet::columnRows();
    std::vector<std::pair<float, float>> out;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        out.push_back({rows[i] - HallSet::kPilasterHalfWidth, rows[i + 1] + HallSet::kPilasterHalfWidth});
    }
    return out;
}

// Doors by side and bay index: on the left where the side view (26-31 s) looks
// along the wall, on the right where the crane and the dolly see them.
bool hasDoor(int side, size_t bay) {
    return side == 0 ? (bay == 3 || bay == 5 || bay == 7) : (bay == 2 || bay == 6);
}

// A convex blob of water: a flat 16-sided film lying just above the floor, its
// radius wobbling with the angle. Its rim is too thin to see, so it has none.
void blob(MeshBuilder& b, Rng& rng, float x, float z, float rx, float rz) {
    constexpr int kSides = 16;
    const float phase = rng.range(0, kTwoPi), wobble = rng.range(0.04f, 0.1f);
    std::vector<glm::vec3> ring;
    for (int k = 0; k < kSides; ++k) {
        float t = kTwoPi * static_cast<float>(k) / kSides;
        float r = 1.0f + wobble * std::cos(2.0f * t + phase);
        ring.push_back({x + rx * r * std::cos(t), 0.7f, z - rz * r * std::sin(t)});
    }
    b.polygon(ring, {0.0f, 1.0f, 0.0f});
}

} // namespace

void HallFittings::wallTrims(MeshBuilder& concrete) {
    const float z0 = kFittingsFarZ, z1 = HallSet::kNearZ;
    for (int side = 0; side < 2; ++side) {
        wallBox(concrete, side, 0, 14, 0, 40, z0, z1);      // skirting
        wallBox(concrete, side, 0, 12, 640, 665, z0, z1);   // string course
        wallBox(concrete, side, 0, 20, 1250, 1275, z0, z1); // cornice, two steps
        wallBox(concrete, side, 0, 30, 1275, 1300, z0, z1);
    }
}

void HallFittings::wallPanels(MeshBuilder& concrete, MeshBuilder& steel) {
    const std::vector<std::pair<float, float>> all = bays();
    for (int side = 0; side < 2; ++side) {
        for (size_t i = 0; i < all.size(); ++i) {
            const float zNear = all[i].first - 28.0f, zFar = all[i].second + 28.0f;
            wallFrame(concrete, side, 730, 1180, zFar, zNear, 12, 6);
            if (hasDoor(side, i)) {
                door(steel, side, 0.5f * (zNear + zFar));
            } else {
                wallFrame(concrete, side, 90, 580, zFar, zNear, 12, 6);
            }
        }
    }
}

void HallFittings::door(MeshBuilder& steel, int side, float z) {
    const float half = 105.0f, height = 440.0f, jamb = 20.0f;
    wallBox(steel, side, 0, 4, 0, height, z - half, z + half); // the leaf
    for (float y : {110.0f, 300.0f}) {
        wallBox(steel, side, 4, 9, y, y + 14.0f, z - half + 18.0f, z + half - 18.0f); // rails
    }
    wallBox(steel, side, 0, 14, 0, height + jamb, z - half - jamb, z - half);
    wallBox(steel, side, 0, 14, 0, height + jamb, z + half, z + half + jamb);
    wallBox(steel, side, 0, 14, height, height + jamb, z - half, z + half);
    wallBox(steel, side, 0, 8, height + 60.0f, height + 110.0f, z - 60.0f, z + 60.0f); // number plate
}

void HallFittings::ducts(MeshBuilder& steel) {
    const std::vector<float> rows = HallSet::columnRows();
    for (float x : kDuctX) {
        steel.tube({{x, kDuctY, HallSet::kNearZ}, {x, kDuctY, kFittingsFarZ}}, kDuctRadius, kDuctSides);
        for (float z : rows) {
            // A flange between rows and a pair of straps up to the beam at each row.
            const float flange = z - 250.0f;
            if (flange > kFittingsFarZ) {
                steel.tube({{x, kDuctY, flange + 6.0f}, {x, kDuctY, flange - 6.0f}}, kDuctRadius + 5.0f,
                           kDuctSides);
            }
            for (float sx : {-1.0f, 1.0f}) {
                const float px = x + sx * (kDuctRadius + 3.0f);
                steel.box({px - 3.0f, kDuctY - 10.0f, z - 4.0f}, {px + 3.0f, HallSet::kCeilingY, z + 4.0f});
            }
        }
    }
}

void HallFittings::cableTrays(MeshBuilder& steel) {
    const float d0 = HallSet::kPilasterDepth + 2.0f, d1 = d0 + 60.0f;
    const float z0 = kFittingsFarZ, z1 = HallSet::kNearZ;
    for (int side = 0; side < 2; ++side) {
        wallBox(steel, side, d0, d1, kTrayY, kTrayY + 4.0f, z0, z1);
        wallBox(steel, side, d0, d0 + 4.0f, kTrayY + 4.0f, kTrayY + 18.0f, z0, z1);
        wallBox(steel, side, d1 - 4.0f, d1, kTrayY + 4.0f, kTrayY + 24.0f, z0, z1);
        for (float z : HallSet::columnRows()) {
            wallBox(steel, side, HallSet::kPilasterDepth, d1, kTrayY - 12.0f, kTrayY, z - 5.0f, z + 5.0f);
        }
        // Three cables lying in the tray.
        for (int k = 0; k < 3; ++k) {
            const float d = d0 + 14.0f + 16.0f * static_cast<float>(k);
            const float x = side == 0 ? HallSet::kMinX + d : HallSet::kMaxX - d;
            const float r = 4.0f + static_cast<float>(k % 2);
            steel.tube({{x, kTrayY + 4.0f + r, z1}, {x, kTrayY + 4.0f + r, z0}}, r, 8);
        }
    }
}

void HallFittings::gutter(MeshBuilder& steel) {
    // Two rails the whole length of the gutter, and between them gratings of two end
    // bars and two slats, with a joint between neighbours; the end bars mark the joints,
    // so the rails need not break there.
    const float x0 = kGutterX - kGutterHalfWidth, x1 = kGutterX + kGutterHalfWidth, top = 1.2f;
    float lastFar = kGutterNearZ;
    for (float zNear = kGutterNearZ; zNear - kGratingLength >= kGutterFarZ - 1.0f; zNear -= kGratingLength) {
        const float zFar = zNear - kGratingLength + 8.0f;
        steel.box({x0 + 6.0f, -0.5f, zFar}, {x1 - 6.0f, top, zFar + 6.0f});
        steel.box({x0 + 6.0f, -0.5f, zNear - 6.0f}, {x1 - 6.0f, top, zNear});
        for (float x : {kGutterX - 9.0f, kGutterX + 3.0f}) {
            steel.box({x, -0.5f, zFar + 6.0f}, {x + 6.0f, top - 0.2f, zNear - 6.0f});
        }
        lastFar = zFar;
    }
    steel.box({x0, -0.5f, lastFar}, {x0 + 6.0f, top, kGutterNearZ});
    steel.box({x1 - 6.0f, -0.5f, lastFar}, {x1, top, kGutterNearZ});
}

void HallFittings::puddles(MeshBuilder& water) {
    // Pools of two or three overlapping blobs, scattered where the dolly and the crane
    // look down the floor, clear of the pillars and the far end's pool.
    Rng rng(0x9add1e5u);
    int placed = 0;
    for (int attempt = 0; attempt < 200 && placed < 16; ++attempt) {
        const float x = rng.range(-900.0f, 300.0f), z = rng.range(-4300.0f, 500.0f);
        const float size = rng.range(60.0f, 170.0f);
        const int parts = 2 + static_cast<int>(rng.unit() * 2.0f);
        if (std::fabs(x - kGutterX) < size * 0.5f) {
            continue; // the gutter drains the floor along its line
        }
        for (int p = 0; p < parts; ++p) {
            const float ox = rng.range(-0.6f, 0.6f) * size, oz = rng.range(-0.9f, 0.9f) * size;
            blob(water, rng, x + ox, z + oz, size * rng.range(0.45f, 0.8f), size * rng.range(0.6f, 1.1f));
        }
        ++placed;
    }
}

void HallFittings::build(const HallMeshes& m) {
    wallTrims(m.concrete);
    wallPanels(m.concrete, m.steel);
    ducts(m.steel);
    cableTrays(m.steel);
    gutter(m.steel);
    puddles(m.puddles);
}

} // namespace ev::assetgen
