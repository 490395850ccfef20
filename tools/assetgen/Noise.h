// Periodic lattice noise for tiling textures: value noise, gradient (Perlin-style)
// noise, fractal sums and cellular (Worley) distances. Every function takes a
// period in lattice cells, so a texture that samples one period across its width
// wraps without a seam. Hashing is integer-only so results do not depend on any
// standard-library random distribution (those differ between implementations).
#pragma once

#include <cstdint>

namespace ev::assetgen {

class Noise {
public:
    explicit Noise(uint32_t seed) : seed(seed) {}

    // Values in about [-1, 1]; x, y in lattice units, period in cells (>= 1).
    float value(float x, float y, int periodX, int periodY) const;
    float gradient(float x, float y, int periodX, int periodY) const;

    // Sum of `octaves` gradient octaves, each doubling frequency and period and
    // scaling amplitude by `gain`; normalised to about [-1, 1].
    float fbm(float x, float y, int periodX, int periodY, int octaves, float gain = 0.5f) const;
    // 1 - |gradient|, squared and summed: sharp crests for ridges and cracks, in [0, 1].
    float ridged(float x, float y, int periodX, int periodY, int octaves) const;

    // Distances to the nearest and second-nearest feature point (one point per
    // cell), in cell units, and a hash identifying the nearest cell.
    struct Cells {
        float f1;
        float f2;
        uint32_t id;
    };
    Cells cellular(float x, float y, int periodX, int periodY) const;

    // Deterministic hash helpers, also used for scattering features.
    uint32_t hash(int x, int y, uint32_t salt = 0) const;
    float hashUnit(int x, int y, uint32_t salt = 0) const; // [0, 1)

private:
    uint32_t seed;
};

// Small deterministic generator for placing features (specks, scratches).
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t next();
    float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t state;
};

float smoothstep(float edge0, float edge1, float x);
float mix(float a, float b, float t);
float clamp01(float x);

} // namespace ev::assetgen
