// Everything here faces the dome's centre (the cameras are all inside it), which is
// the side the emissive pass draws with back faces culled.
#include "NightSky.h"

#include "MeshBuilder.h"
#include "Noise.h"

#include <cmath>
#include <vector>

namespace ev::assetgen {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// A small triangle turned to the dome's centre: a point of light from anywhere
// inside (no camera strays far enough from the centre to see one edge-on).
void star(MeshBuilder& b, const glm::vec3& direction, float size) {
    const glm::vec3 base = NightSky::kCentre + direction * (NightSky::kRadius - 150.0f);
    const glm::vec3 side = glm::normalize(
        glm::cross(direction, std::fabs(direction.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 up = glm::cross(side, direction);
    glm::vec3 corner[3];
    for (int k = 0; k < 3; ++k) {
        float t = kTwoPi * static_cast<float>(k) / 3.0f;
        corner[k] = base + size * (std::cos(t) * side + std::sin(t) * up);
    }
    // (side, up) turns counter-clockwise about -direction, so the triangle faces the centre.
    b.flatTriangle(corner[0], corner[1], corner[2]);
}

void stars(MeshBuilder& bright, MeshBuilder& faint) {
    // Uniform over the sky from just above the dome's horizon; a few bright, many faint.
    Rng rng(0x57a25u);
    for (int i = 0; i < NightSky::kStars; ++i) {
        float y = rng.range(0.02f, 1.0f), t = rng.range(0.0f, kTwoPi);
        float r = std::sqrt(1.0f - y * y);
        glm::vec3 d(r * std::cos(t), y, -r * std::sin(t));
        bool isBright = rng.unit() < 0.18f;
        float size = isBright ? rng.range(16.0f, 24.0f) : rng.range(9.0f, 15.0f);
        star(isBright ? bright : faint, d, size);
    }
}

// A curtain round the dome's centre with a jagged top: far mountains as a flat
// shape, darker than the airglow behind them.
void ridges(MeshBuilder& b) {
    constexpr int kSegments = 320;
    const Noise noise(0x21d9e5u);
    std::vector<glm::vec3> low, high;
    for (int k = 0; k <= kSegments; ++k) {
        float s = static_cast<float>(k % kSegments) / kSegments;
        float t = kTwoPi * s;
        float crest = noise.ridged(s * 12.0f, 0.5f, 12, 4, 4);
        float top = 3900.0f + 1500.0f * crest + 500.0f * noise.fbm(s * 40.0f, 2.5f, 40, 4, 3);
        glm::vec3 d(std::cos(t), 0.0f, -std::sin(t));
        glm::vec3 p = NightSky::kCentre + d * NightSky::kRidgeRadius;
        low.push_back({p.x, -600.0f, p.z});
        high.push_back({p.x, top, p.z});
    }
    for (int k = 0; k < kSegments; ++k) {
        // Counter-clockwise seen from inside the ring.
        b.quad(low[k + 1], low[k], high[k], high[k + 1]);
    }
}

} // namespace

GenScene NightSky::build() {
    GenScene scene;
    // Emitted colours, as the sign's: the unlit pass scales them by its glow factor,
    // then the exposure. The sky's texture carries its shape, this its brightness.
    // Drawn in this order, nearest first: the dome, the one costly surface, is then
    // shaded only where neither the vale nor the ridges nor a star stands in front of it.
    unsigned ridgeMat = scene.addMaterial({"FarRidges", glm::vec3(0.0007f, 0.0007f, 0.0013f), "", 1.0f});
    unsigned brightMat = scene.addMaterial({"BrightStars", glm::vec3(0.085f, 0.088f, 0.1f), "", 1.0f});
    unsigned faintMat = scene.addMaterial({"FaintStars", glm::vec3(0.014f, 0.015f, 0.018f), "", 1.0f});
    unsigned skyMat = scene.addMaterial({"NightSky", glm::vec3(0.011f), "NightSky", 1.0f});
    MeshBuilder ridge("FarRidges", ridgeMat, 1000.0f), sky("NightSky", skyMat, 1.0f);
    MeshBuilder bright("BrightStars", brightMat, 100.0f), faint("FaintStars", faintMat, 100.0f);
    ridges(ridge);
    stars(bright, faint);
    sky.innerSphere(kCentre, kRadius, 24, 48);
    for (MeshBuilder* b : {&ridge, &bright, &faint, &sky}) {
        scene.meshes.push_back(b->take());
    }
    return scene;
}

} // namespace ev::assetgen
