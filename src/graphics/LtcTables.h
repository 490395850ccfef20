// The two lookup tables of the area-light shading with linearly transformed
// cosines (Heitz, Dupuy, Hill, Neubelt 2016), fitted to GGX with
// height-correlated Smith masking by tools/ltc_fit (LtcTables.cpp is generated).
//
// Each table is 64 × 64 texels of four floats in upload order: texel a + 64 t
// holds roughness sqrt(alpha) = a / 63 and the view angle cos(theta) = 1 - (t / 63)²,
// so a shader looks them up at uv = (roughness, sqrt(1 - cos(theta))).
//  - kMatrixTable: the inverse LTC matrix M⁻¹ in the frame (T1, T2, N) of the view,
//    divided by its middle element: (m00, m20, m02, m22), row-column indices, i.e.
//    GLSL mat3(vec3(x, 0, y), vec3(0, 1, 0), vec3(z, 0, w)).
//  - kNormFresnelTable: (norm, Fresnel, 0, sphere): the directional albedo of GGX · cos
//    with Fresnel 1, the integral weighted with Schlick's (1 - V·H)^5, and the
//    horizon-clipped form factor of a sphere (unused by exact polygon clipping).
#pragma once

namespace ev::graphics::ltc {

constexpr int kTableSize = 64;

extern const float kMatrixTable[kTableSize * kTableSize * 4];
extern const float kNormFresnelTable[kTableSize * kTableSize * 4];

} // namespace ev::graphics::ltc
