// Periodic lattice noise: value, gradient, fractal and cellular, all wrapping
// at an integer period so textures tile.
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace ev::assetgen {

namespace {

// Builds repeatable pseudo-random patterns by hashing integer lattice points and blending between
// them. Lattice coordinates are wrapped to the period before they are hashed, so opposite edges of
// a tile read the same values. The fractal sums layer the gradient noise at doubling frequencies,
// while the cellular search measures distances to one jittered point per cell. Periods must be at
// least 1, since wrapping divides by them.
int wrap(int i, int period) {
    // The remainder keeps the sign of i: with period 4, -1 leaves -1, which becomes 3.
    int r = i % period;
    return r < 0 ? r + period : r;
}

float fade(float t) {
    // Slope and curvature are zero at 0 and 1, so neighbouring cells join without visible creases.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

} // namespace

float smoothstep(float edge0, float edge1, float x) {
    // The edges must differ; passing them in descending order gives a falling ramp.
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t) {
    return a + (b - a) * t;
}

float clamp01(float x) {
    return std::min(1.0f, std::max(0.0f, x));
}

uint32_t Rng::next() {
    // PCG-XSH-RR
    uint64_t old = state;
    state = old * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Noise::hash(int x, int y, uint32_t salt) const {
    uint32_t h = seed ^ (salt * 0x27d4eb2du);
    h ^= static_cast<uint32_t>(x) * 0x8da6b343u;
    h ^= static_cast<uint32_t>(y) * 0xd8163841u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

float Noise::hashUnit(int x, int y, uint32_t salt) const {
    // The upper 24 bits fit a float exactly, so the result cannot round up to 1.
    return static_cast<float>(hash(x, y, salt) >> 8) * (1.0f / 16777216.0f);
}

float Noise::value(float x, float y, int periodX, int periodY) const {
    // Floor, not a plain cast, keeps negative input continuous: -0.25 lies in cell -1 at fraction
    // 0.75.
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = fade(x - fx), ty = fade(y - fy);
    int x0 = wrap(ix, periodX), x1 = wrap(ix + 1, periodX);
    int y0 = wrap(iy, periodY), y1 = wrap(iy + 1, periodY);
    float a = hashUnit(x0, y0), b = hashUnit(x1, y0);
    float c = hashUnit(x0, y1), d = hashUnit(x1, y1);
    return mix(mix(a, b, tx), mix(c, d, tx), ty) * 2.0f - 1.0f;
}

float Noise::gradient(float x, float y, int periodX, int periodY) const {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float rx = x - fx, ry = y - fy;
    auto corner = [&](int cx, int cy, float dx, float dy) {
        // One of 16 unit directions, chosen by the hash of the wrapped corner.
        float angle = static_cast<float>(hash(wrap(ix + cx, periodX), wrap(iy + cy, periodY), 7u) & 15u) *
                      (6.2831853f / 16.0f);
        return std::cos(angle) * dx + std::sin(angle) * dy;
    };
    float tx = fade(rx), ty = fade(ry);
    float n00 = corner(0, 0, rx, ry), n10 = corner(1, 0, rx - 1.0f, ry);
    float n01 = corner(0, 1, rx, ry - 1.0f), n11 = corner(1, 1, rx - 1.0f, ry - 1.0f);
    // With unit directions the blend peaks near 0.707, at the cell centre, so the square root of 2
    // stretches it to about 1.
    return mix(mix(n00, n10, tx), mix(n01, n11, tx), ty) * 1.41421356f;
}

float Noise::fbm(float x, float y, int periodX, int periodY, int octaves, float gain) const {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * gradient(x, y, periodX, periodY);
        norm += amplitude;
        amplitude *= gain;
        x *= 2.0f;
        y *= 2.0f;
        // The period doubles along with the coordinates, so each octave still wraps at the same
        // tile edge. At least one octave is needed, or the norm stays 0.
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

float Noise::ridged(float x, float y, int periodX, int periodY, int octaves) const {
    float sum = 0.0f, amplitude = 1.0f, norm = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        // Zero crossings of the noise become the crests, with r = 1.
        float r = 1.0f - std::fabs(gradient(x, y, periodX, periodY));
        sum += amplitude * r * r;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        periodX *= 2;
        periodY *= 2;
    }
    return sum / norm;
}

Noise::Cells Noise::cellular(float x, float y, int periodX, int periodY) const {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    Cells cells{8.0f, 8.0f, 0u};
    for (int cy = iy - 1; cy <= iy + 1; ++cy) {
        for (int cx = ix - 1; cx <= ix + 1; ++cx) {
            int wx = wrap(cx, periodX), wy = wrap(cy, periodY);
            // The position uses the unwrapped cell and the hash the wrapped one, so distances stay
            // continuous across the seam.
            float px = static_cast<float>(cx) + 0.1f + 0.8f * hashUnit(wx, wy, 11u);
            float py = static_cast<float>(cy) + 0.1f + 0.8f * hashUnit(wx, wy, 23u);
            float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < cells.f1) {
                // The old nearest moves down to second before it is overwritten.
                cells.f2 = cells.f1;
                cells.f1 = d;
                cells.id = hash(wx, wy, 31u);
            } else if (d < cells.f2) {
                cells.f2 = d;
            }
        }
    }
    return cells;
}

} // namespace ev::assetgen
