// The vale: terrain from layered noise shaped by where the camera flies (flat
// valley floor where it lands and trucks, ridges beyond x < -2300 and z < -4500,
// peaks behind them tall enough to fill the aerial shot's horizon),
// a road following a Catmull-Rom centre line, gantries over the road at the
// panels' z positions, and the neon sign's frame.
#include "ValeSet.h"

#include "Layout.h"
#include "MeshBuilder.h"
#include "NeonSign.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

const Noise& terrainNoise() {
    static const Noise noise(0x7a11e5u);
    return noise;
}

glm::vec2 catmullRom(const glm::vec2& p0, const glm::vec2& p1, const glm::vec2& p2, const glm::vec2& p3,
                     float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

float segmentDistance(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b) {
    glm::vec2 ab = b - a;
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + t * ab));
}

// Terrain extent and resolution: cells of about 200 units.
constexpr float kMinX = -7600.0f, kMaxX = 5600.0f, kMinZ = -9200.0f, kMaxZ = 3600.0f;
constexpr int kCellsX = 66, kCellsZ = 64;

// The lake: an ellipse west of the road, left of the last shot.
constexpr float kLakeX = -1850.0f, kLakeZ = -1500.0f, kLakeRx = 950.0f, kLakeRz = 620.0f;

} // namespace

ValeSet::ValeSet() {
    // Straight under the gantries, then a bend east past the landing place.
    const std::vector<glm::vec2> control = {{-344, -7400}, {-344, -6000}, {-344, -4000}, {-344, -2500},
                                            {-344, -1000}, {-320, -300},  {150, 150},    {1100, 280},
                                            {2300, 120},   {3600, 350},   {5000, 900},   {6200, 1300}};
    for (size_t i = 1; i + 2 < control.size(); ++i) {
        for (int k = 0; k < 20; ++k) {
            roadLine.push_back(catmullRom(control[i - 1], control[i], control[i + 1], control[i + 2],
                                          static_cast<float>(k) / 20.0f));
        }
    }
    roadLine.push_back(control[control.size() - 2]);
}

float ValeSet::roadDistance(float x, float z) const {
    float best = 1e9f;
    glm::vec2 p(x, z);
    for (size_t i = 0; i + 1 < roadLine.size(); ++i) {
        best = std::min(best, segmentDistance(p, roadLine[i], roadLine[i + 1]));
    }
    return best;
}

float ValeSet::lakeDepth(float x, float z) const {
    float dx = (x - kLakeX) / kLakeRx, dz = (z - kLakeZ) / kLakeRz;
    float r = std::sqrt(dx * dx + dz * dz);
    return 110.0f * (1.0f - smoothstep(0.55f, 1.15f, r));
}

float ValeSet::naturalHeight(float x, float z) const {
    const Noise& n = terrainNoise();
    float valley = 58.0f + 18.0f * n.fbm(x / 1400.0f, z / 1400.0f, 64, 64, 3);
    float west = smoothstep(-2300.0f, -5400.0f, x);
    float north = smoothstep(-4500.0f, -8000.0f, z);
    float east = 0.3f * smoothstep(3800.0f, 5600.0f, x);
    float south = 0.25f * smoothstep(2200.0f, 3600.0f, z);
    float rise = std::max(std::max(west, north), std::max(east, south));
    float ridges = n.ridged(x / 2600.0f + 3.1f, z / 2600.0f + 1.7f, 64, 64, 5);
    float bumps = n.fbm(x / 900.0f + 9.0f, z / 900.0f, 64, 64, 4);
    // The far peaks rise above the aerial camera's eye line (y 3550), so the shot
    // looks at lit rock rather than an empty sky.
    float far = std::max(smoothstep(-5000.0f, -7600.0f, x), smoothstep(-6500.0f, -9200.0f, z));
    // Broad crests (few octaves): the fine ridges at this height would fold faster
    // than the grid can follow.
    float crests = n.ridged(x / 3400.0f + 5.3f, z / 3400.0f + 2.9f, 64, 64, 3);
    float peaks = far * 2400.0f * (0.35f + 0.65f * crests);
    return valley + rise * (700.0f + 2900.0f * rise * (0.45f + 0.55f * ridges)) + rise * 260.0f * bumps +
           peaks;
}

float ValeSet::height(float x, float z) const {
    float h = naturalHeight(x, z);
    // The road runs level, with the ground falling away a little beside it.
    float cut = 1.0f - smoothstep(kRoadHalfWidth + 60.0f, kRoadHalfWidth + 420.0f, roadDistance(x, z));
    h = mix(h, kRoadY - 4.0f, cut);
    return h - lakeDepth(x, z);
}

void ValeSet::terrain(MeshBuilder& ground, MeshBuilder& rock) const {
    const float dx = (kMaxX - kMinX) / kCellsX, dz = (kMaxZ - kMinZ) / kCellsZ;
    // Cache corner heights once; the mesh builders evaluate the height function again
    // only for their normals.
    std::vector<float> corners(static_cast<size_t>((kCellsX + 1) * (kCellsZ + 1)));
    for (int j = 0; j <= kCellsZ; ++j) {
        for (int i = 0; i <= kCellsX; ++i) {
            corners[static_cast<size_t>(j * (kCellsX + 1) + i)] =
                height(kMinX + dx * static_cast<float>(i), kMinZ + dz * static_cast<float>(j));
        }
    }
    auto isRock = [&](int i, int j) {
        auto h = [&](int a, int b) {
            return corners[static_cast<size_t>(b * (kCellsX + 1) + a)];
        };
        float lo = std::min({h(i, j), h(i + 1, j), h(i, j + 1), h(i + 1, j + 1)});
        float hi = std::max({h(i, j), h(i + 1, j), h(i, j + 1), h(i + 1, j + 1)});
        return (hi - lo) / std::min(dx, dz) > 0.55f || hi > 900.0f;
    };
    auto heightFn = [this](float x, float z) {
        return height(x, z);
    };
    ground.heightField(kMinX, kMinZ, kMaxX, kMaxZ, kCellsX, kCellsZ, heightFn,
                       [&](int i, int j) { return !isRock(i, j); });
    rock.heightField(kMinX, kMinZ, kMaxX, kMaxZ, kCellsX, kCellsZ, heightFn, isRock,
                     MeshBuilder::Projection::PerFaceAxis);
}

glm::vec2 ValeSet::roadSide(size_t i) const {
    glm::vec2 a = roadLine[i > 0 ? i - 1 : 0], b = roadLine[std::min(i + 1, roadLine.size() - 1)];
    glm::vec2 dir = glm::normalize(b - a);
    return {-dir.y, dir.x};
}

void ValeSet::kerbs(MeshBuilder& kerb) const {
    // One solid along each edge, through a cross-section at every point of the centre
    // line where the road turns; on the straight stretches the sections in between
    // would only add faces inside the kerb.
    const float inner = kRoadHalfWidth, outer = kRoadHalfWidth + 22.0f, y0 = kRoadY - 14.0f,
                y1 = kRoadY + 12.0f;
    for (float sign : {-1.0f, 1.0f}) {
        std::vector<std::vector<glm::vec3>> sections;
        size_t kept = 0;
        for (size_t i = 0; i < roadLine.size(); ++i) {
            const bool end = i == 0 || i + 1 == roadLine.size();
            if (!end && !turnsAt(kept, i)) {
                continue;
            }
            const glm::vec2 s = sign * roadSide(i), a = roadLine[i] + s * inner, b = roadLine[i] + s * outer;
            sections.push_back({{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}});
            kept = i;
        }
        kerb.loft(sections);
    }
}

bool ValeSet::turnsAt(size_t from, size_t i) const {
    // Leaving out point i changes nothing when the line runs straight on through it and
    // its cross-section faces the same way as the one at `from`.
    const glm::vec2 in = glm::normalize(roadLine[i] - roadLine[from]);
    const glm::vec2 out = glm::normalize(roadLine[i + 1] - roadLine[i]);
    const float bend = std::fabs(in.x * out.y - in.y * out.x);
    return bend > 1e-5f || glm::dot(roadSide(from), roadSide(i)) < 1.0f - 1e-6f ||
           glm::dot(roadSide(i), roadSide(i + 1)) < 1.0f - 1e-6f;
}

std::vector<ValeSet::LampPost> ValeSet::lampPosts() const {
    // Every 420 units along the bend and the road east of it, on the north side, where
    // the descent looks; none near the landing camera or over the truck's stretch.
    std::vector<LampPost> posts;
    float along = 0.0f, next = 0.0f;
    for (size_t i = 1; i < roadLine.size(); ++i) {
        along += glm::length(roadLine[i] - roadLine[i - 1]);
        const glm::vec2 p = roadLine[i];
        if (along < next || p.y < -600.0f) {
            continue;
        }
        next = along + 420.0f;
        glm::vec2 side = roadSide(i);
        glm::vec2 out = side.y < 0.0f ? side : -side; // the north edge
        glm::vec2 foot = p + out * (kRoadHalfWidth + 70.0f);
        // Nor in the descent's line of sight to the sign, where a pole would cut a letter.
        const glm::vec2 landing(2208.0f, 531.0f), sign(NeonSign::kCentreX, NeonSign::kZ);
        const glm::vec2 sight = glm::normalize(sign - landing);
        const glm::vec2 offset = foot - landing;
        const float offSight = std::fabs(offset.x * sight.y - offset.y * sight.x);
        if (glm::length(offset) < 500.0f || foot.x > 4800.0f || offSight < 200.0f) {
            continue;
        }
        posts.push_back({{foot.x, height(foot.x, foot.y), foot.y}, -out});
    }
    return posts;
}

void ValeSet::lamps(MeshBuilder& steel) const {
    for (const LampPost& post : lampPosts()) {
        const glm::vec3 top = post.base + glm::vec3(0.0f, kLampHeight, 0.0f);
        const glm::vec3 reach(post.reach.x, 0.0f, post.reach.y);
        steel.cylinder(post.base - glm::vec3(0.0f, 20.0f, 0.0f), 14.0f, 40.0f, 12); // footing
        steel.cylinder(post.base, 8.0f, kLampHeight + 10.0f, 10);
        steel.tube({top - reach * 6.0f, top + reach * kLampReach}, 5.0f, 8);
        const glm::vec3 head = top + reach * (kLampReach + 20.0f);
        steel.tube({head - reach * 32.0f, head + reach * 32.0f}, 13.0f, 10);
    }
}

GenScene ValeSet::lampGlass() const {
    GenScene scene;
    // Warm sodium-like light, bright enough to bloom like the sign.
    unsigned glassMat = scene.addMaterial({"LampGlass", glm::vec3(3.2f, 2.0f, 0.9f), "", 1.0f});
    MeshBuilder glass("LampGlass", glassMat, 100.0f);
    for (const LampPost& post : lampPosts()) {
        const glm::vec3 reach(post.reach.x, 0.0f, post.reach.y);
        const glm::vec3 head =
            post.base + glm::vec3(0.0f, kLampHeight - 14.0f, 0.0f) + reach * (kLampReach + 20.0f);
        glass.tube({head - reach * 24.0f, head + reach * 24.0f}, 6.0f, 10);
    }
    scene.meshes.push_back(glass.take());
    return scene;
}

void ValeSet::road(MeshBuilder& asphalt) const {
    // A ribbon; u runs across the carriageway (0 right edge .. 1 left edge), v along it.
    const float tile = 2.0f * kRoadHalfWidth;
    float along = 0.0f;
    std::vector<uint32_t> left, right;
    for (size_t i = 0; i < roadLine.size(); ++i) {
        glm::vec2 a = roadLine[i > 0 ? i - 1 : 0], b = roadLine[std::min(i + 1, roadLine.size() - 1)];
        glm::vec2 dir = glm::normalize(b - a);
        glm::vec2 side(-dir.y, dir.x); // left of the direction of travel, seen from above
        if (i > 0) {
            along += glm::length(roadLine[i] - roadLine[i - 1]);
        }
        glm::vec2 l = roadLine[i] + side * kRoadHalfWidth, r = roadLine[i] - side * kRoadHalfWidth;
        float v = along / tile;
        // u grows towards the left edge so that (u, v, up) stays right-handed.
        left.push_back(asphalt.vertex({l.x, kRoadY, l.y}, {0, 1, 0}, {1.0f, v}));
        right.push_back(asphalt.vertex({r.x, kRoadY, r.y}, {0, 1, 0}, {0.0f, v}));
    }
    for (size_t i = 0; i + 1 < roadLine.size(); ++i) {
        // Counter-clockwise seen from above whichever way the road turns.
        asphalt.triangle(left[i], right[i + 1], right[i]);
        asphalt.triangle(left[i], left[i + 1], right[i + 1]);
    }
}

void ValeSet::gantries(MeshBuilder& steel) const {
    // Portal frames over the road; each panel hangs just under a cross beam.
    const float legLeft = -650.0f, legRight = -78.0f, beamBottom = layout::kPanelHangY + 19.0f;
    for (float z : layout::kPanelZ) {
        for (float x : {legLeft, legRight}) {
            steel.box({x - 50, kRoadY - 20, z - 50}, {x + 50 + 40, kRoadY + 30, z + 50}); // footing
            steel.box({x, kRoadY - 20, z - 20}, {x + 40, beamBottom + 60, z + 20});       // leg
        }
        steel.box({legLeft - 40, beamBottom, z - 22}, {legRight + 80, beamBottom + 60, z + 22});
        steel.box({legLeft + 40, beamBottom - 110, z - 12}, {legRight, beamBottom - 90, z + 12});
        // The panel's hanger plate.
        steel.box({layout::kPanelX - 10, layout::kPanelHangY + 3, z - 30},
                  {layout::kPanelX + 210, beamBottom, z + 30});
    }
}

void ValeSet::signFrame(MeshBuilder& steel) const {
    NeonSign::Frame f = NeonSign::frame();
    float back = f.z - 30.0f;
    for (float x : {f.minX - 70.0f, f.maxX + 40.0f}) {
        float ground = std::min(height(x, back), height(x + 30, back)) - 20.0f;
        steel.box({x, ground, back - 15}, {x + 30, f.topY + 40, back + 15});
    }
    for (float y : {f.baseY - 15.0f, f.middleY, f.topY + 20.0f}) {
        steel.box({f.minX - 70.0f, y, back - 8}, {f.maxX + 70.0f, y + 14, back + 8});
    }
}

void ValeSet::boulders(MeshBuilder& rock) const {
    Rng rng(0xb0a1d3u);
    int placed = 0;
    for (int attempt = 0; attempt < 400 && placed < 34; ++attempt) {
        float x = rng.range(-2600.0f, 3600.0f), z = rng.range(-4600.0f, 2400.0f);
        float sx = rng.range(50, 170), sz = rng.range(50, 170), sy = rng.range(70, 210),
              twist = rng.range(0, 3.14f);
        bool nearRoad = roadDistance(x, z) < kRoadHalfWidth + 250.0f;
        bool nearLake = lakeDepth(x, z) > 0.0f;
        bool nearLanding = glm::length(glm::vec2(x - 2208.0f, z - 531.0f)) < 700.0f;
        bool nearTruck = x > -1500.0f && x < 300.0f && z > -1700.0f && z < -400.0f;
        bool nearSign = x > -1400.0f && x < 200.0f && z > -2900.0f && z < -2100.0f;
        if (nearRoad || nearLake || nearLanding || nearTruck || nearSign) {
            continue;
        }
        float base = height(x, z) - 25.0f;
        auto corner = [&](float u, float w, float y, float shrink) {
            float jitter = 1.0f + 0.25f * (rng.unit() - 0.5f);
            float lx = u * sx * shrink * jitter, lz = w * sz * shrink * jitter;
            float c = std::cos(twist), s = std::sin(twist);
            return glm::vec3(x + lx * c - lz * s, y, z + lx * s + lz * c);
        };
        float top = base + sy;
        rock.hexahedron({corner(-1, -1, base, 1), corner(1, -1, base, 1), corner(1, 1, base, 1),
                         corner(-1, 1, base, 1), corner(-1, -1, top, 0.55f), corner(1, -1, top, 0.55f),
                         corner(1, 1, top, 0.55f), corner(-1, 1, top, 0.55f)});
        ++placed;
    }
}

GenScene ValeSet::build() const {
    // Materials in the order the passes draw them, nearest first: what stands on the ground
    // is drawn before it, so the depth test turns the ground's hidden parts away early.
    GenScene scene;
    unsigned steelMat = scene.addMaterial({"Steel", glm::vec3(1.0f), "DarkMetal", 48.0f});
    unsigned kerbMat = scene.addMaterial({"Kerb", glm::vec3(0.8f), "ConcretePanel", 24.0f});
    unsigned roadMat = scene.addMaterial({"Road", glm::vec3(1.0f), "Asphalt", 64.0f});
    unsigned lakeMat = scene.addMaterial({"Lake", glm::vec3(1.0f), "Water", 256.0f});
    unsigned rockMat = scene.addMaterial({"Rock", glm::vec3(1.0f), "Rock", 32.0f});
    unsigned groundMat = scene.addMaterial({"Ground", glm::vec3(1.0f), "Ground", 24.0f});

    // One mesh per material (the importer would merge them by material anyway).
    MeshBuilder ground("Ground", groundMat, 500.0f), rock("Rock", rockMat, 1200.0f);
    MeshBuilder asphalt("Road", roadMat, 500.0f), lake("Lake", lakeMat, 600.0f);
    MeshBuilder steel("Steel", steelMat, 300.0f), kerb("Kerb", kerbMat, 300.0f);

    terrain(ground, rock);
    road(asphalt);
    lake.box({kLakeX - kLakeRx * 1.2f, -80.0f, kLakeZ - kLakeRz * 1.2f},
             {kLakeX + kLakeRx * 1.2f, kLakeY, kLakeZ + kLakeRz * 1.2f});
    gantries(steel);
    signFrame(steel);
    boulders(rock);
    kerbs(kerb);
    lamps(steel);

    for (MeshBuilder* b : {&steel, &kerb, &asphalt, &lake, &rock, &ground}) {
        scene.meshes.push_back(b->take());
    }
    return scene;
}

} // namespace ev::assetgen
