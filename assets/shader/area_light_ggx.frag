#version 450 core
// Deferred shading of polygonal area lights with linearly transformed cosines:
// Heitz, Dupuy, Hill, Neubelt 2016, "Real-Time Polygonal-Light Shading with
// Linearly Transformed Cosines". Each light's quad is moved into the frame of the
// view and the normal, mapped by the inverse LTC matrix of the GGX lobe (LTC1),
// clipped to the horizon and integrated over its edges; the same integral with the
// identity matrix gives the Lambertian term. The specular term is scaled by the
// lobe's norm and average Fresnel weight (LTC2). The edge integral uses the rational
// fit of theta / sin(theta) from Heitz and Hill 2017, "Real-Time Area Lighting: a
// Journey from Research to Production".
//
// Written for software rasterisers (llvmpipe) as much as for GPUs. Pixels run in
// groups in lockstep and every branch costs both of its sides, so the clipping has
// no branches, arrays or data-dependent loops; and the lights are written out one
// by one, since a light read at a constant index costs far less than one read
// through a loop counter.
//
// Radiance of a light = color (0-255) * intensity; the output is HDR radiance.

in vec2 TexCoords;
out vec4 fragColor;

struct AreaLight {
    vec3 points[4]; // corners in order; the light faces along cross(p1 - p0, p2 - p1)
    vec3 color;
    float intensity;
    bool twoSided;
};

// The scene's five; main() shades each of them by its own constant index.
const int MAX_LIGHTS = 5;
// Bit i set: light i is shaded. The program may be built with the lights that are dark in
// the frame left out, so that their code is not there to run; without it all are shaded.
#if defined(EV_WEB) && defined(GL_SPIRV)
// Only in the web's translation, which goes through SPIR-V and so past the preprocessor: a
// specialization constant, which the translation turns back into this macro and its default.
layout(constant_id = 0) const int LIT_LIGHTS = 31;
#elif !defined(LIT_LIGHTS)
#define LIT_LIGHTS 31
#endif
bool shaded(int i) {
    return (LIT_LIGHTS & (1 << i)) != 0;
}
uniform AreaLight areaLights[MAX_LIGHTS];
uniform int numAreaLights;

layout(binding = 0) uniform sampler2D LTC1;
layout(binding = 1) uniform sampler2D LTC2;
layout(binding = 21) uniform sampler2D shadowMap;
layout(binding = 22) uniform sampler2D positionTexture;
layout(binding = 23) uniform sampler2D normalTexture;
layout(binding = 24) uniform sampler2D diffuseRoughnessTexture;
layout(binding = 25) uniform sampler2D fragPosLightSpaceTexture;
layout(binding = 27) uniform sampler2D ssaoTexture;          // occlusion in r, view depth in a
layout(binding = 29) uniform sampler2D viewPositionTexture;  // the G-buffer's view-space positions

// The 2×2 texels that meet at a texel corner p, in a gather's order (-x +y, +x +y, +x -y, -x -y).
#ifdef EV_WEB
// GLSL ES 3.00 has no textureGather and WebGL no border colour: the web reads the same texels
// one by one, outside the texture as the desktop's wrap modes read them (the shadow map's
// border is the farthest depth, the occlusion target clamps to its edge).
float texelAt(sampler2D s, ivec2 texel, int component, bool border) {
    ivec2 size = textureSize(s, 0);
    bool inside = all(greaterThanEqual(texel, ivec2(0))) && all(lessThan(texel, size));
    float value = texelFetch(s, clamp(texel, ivec2(0), size - 1), 0)[component];
    return border && !inside ? 1.0 : value;
}
vec4 fetchGather(sampler2D s, vec2 p, int component, bool border) {
    ivec2 t = ivec2(floor(p * vec2(textureSize(s, 0)) - 0.5));
    return vec4(texelAt(s, t + ivec2(0, 1), component, border), texelAt(s, t + ivec2(1, 1), component, border),
                texelAt(s, t + ivec2(1, 0), component, border), texelAt(s, t, component, border));
}
#define gatherShadow(p) fetchGather(shadowMap, p, 0, true)
#define gatherOcclusion(p, component) fetchGather(ssaoTexture, p, component, false)
#else
#define gatherShadow(p) textureGather(shadowMap, p, 0)
#define gatherOcclusion(p, component) textureGather(ssaoTexture, p, component)
#endif

uniform float roughStrength;
uniform float specularStrength;
uniform vec3 viewPosition;

const float LUT_SIZE = 64.0;
const float LUT_SCALE = (LUT_SIZE - 1.0) / LUT_SIZE;
const float LUT_BIAS = 0.5 / LUT_SIZE;
// Shading roughness = raw G-buffer roughness * roughStrength, kept in [MIN_ROUGHNESS, 1]:
// below it the highlight of a small light is thinner than a pixel and only flickers.
const float MIN_ROUGHNESS = 0.02;
// Reflectance at normal incidence of the dielectric surfaces of the scene.
const float F0 = 0.04;
// Only this light casts the shadow stored in shadowMap.
const int SHADOW_LIGHT = 3;
// Depth bias of the shadow test, in the shadow map's [0, 1] depth: a constant part
// and a part proportional to the slope tan(angle between normal and light), capped.
const float SHADOW_BIAS_MIN = 0.0002;
const float SHADOW_BIAS_SLOPE = 0.0003;
const float SHADOW_BIAS_MAX = 0.003;
const float MAX_RADIANCE = 65000.0;
// Occlusion texels whose view depth differs from the pixel's by more than this fraction
// of its distance belong to another surface and do not blend into it.
const float OCCLUSION_DEPTH_TOLERANCE = 0.05;

vec3 safeNormalize(vec3 v) {
    float len = length(v);
    return len > 1e-20 ? v / len : vec3(0.0);
}

// Unit vector towards v; the zero vector (a corner at the shaded point) stays zero.
vec3 direction(vec3 v) {
    return v * inversesqrt(max(dot(v, v), 1e-30));
}

// z of the integral of the arc from v1 to v2 (unit vectors), over 2 pi: the arc's normal
// cross(v1, v2) weighted by theta / sin(theta). The rational fit of theta / sin(theta)
// (Heitz and Hill 2017) replaces acos; beyond 90 degrees it uses
// theta / sin(theta) = pi / sin(theta) - (pi - theta) / sin(theta), which stays finite
// for near-opposite vertices as the cross product goes to zero with sin(theta).
float edgeZ(vec3 v1, vec3 v2) {
    float x = dot(v1, v2);
    float y = abs(x);
    float a = 0.8543985 + (0.4965155 + 0.0145206 * y) * y;
    float b = 3.4175940 + (4.1616724 + y) * y;
    float v = a / b;
    float thetaOverSin = x > 0.0 ? v : 0.5 * inversesqrt(max(1.0 - x * x, 1e-7)) - v;
    return (v1.x * v2.y - v1.y * v2.x) * thetaOverSin;
}

// Where the edge from a to b meets the horizon z = 0 (for an edge that crosses it):
// the point a + (b - a) za / (za - zb), scaled by |za - zb| to save the division.
vec3 horizonPoint(vec3 a, vec3 b) {
    return (b * a.z - a * b.z) * (a.z > b.z ? 1.0 : -1.0);
}

// Cosine-weighted integral over the quad q0..q3 (corners relative to the shaded point,
// in the frame of its normal) clipped to the upper hemisphere z >= 0. Signed: positive
// when the light's front side, cross(q1 - q0, q2 - q1), faces the point (corners
// counter-clockwise as seen from it). A convex quad crosses the horizon at most once
// downwards (exit) and once upwards (entry): every edge keeps its part above the
// horizon, and the arc along the horizon from the exit to the entry closes the clipped
// polygon. No arrays and no data-dependent loops.
float integrateClipped(vec3 q0, vec3 q1, vec3 q2, vec3 q3) {
    bvec4 above = greaterThanEqual(vec4(q0.z, q1.z, q2.z, q3.z), vec4(0.0));
    bvec4 below = not(above);
    // Edge k runs from corner k to corner k + 1.
    bvec4 exits = bvec4(above.x && below.y, above.y && below.z, above.z && below.w, above.w && below.x);
    bvec4 entries = bvec4(below.x && above.y, below.y && above.z, below.z && above.w, below.w && above.x);
    vec3 exitA = exits.x ? q0 : exits.y ? q1 : exits.z ? q2 : q3;
    vec3 exitB = exits.x ? q1 : exits.y ? q2 : exits.z ? q3 : q0;
    vec3 entryA = entries.x ? q0 : entries.y ? q1 : entries.z ? q2 : q3;
    vec3 entryB = entries.x ? q1 : entries.y ? q2 : entries.z ? q3 : q0;
    vec3 uExit = direction(horizonPoint(exitA, exitB));
    vec3 uEntry = direction(horizonPoint(entryA, entryB));

    vec3 u0 = direction(q0), u1 = direction(q1), u2 = direction(q2), u3 = direction(q3);
    // An edge that leaves the hemisphere ends at the exit, one that comes back starts at the entry.
    float sum = 0.0;
    sum += (above.x || above.y) ? edgeZ(above.x ? u0 : uEntry, above.y ? u1 : uExit) : 0.0;
    sum += (above.y || above.z) ? edgeZ(above.y ? u1 : uEntry, above.z ? u2 : uExit) : 0.0;
    sum += (above.z || above.w) ? edgeZ(above.z ? u2 : uEntry, above.w ? u3 : uExit) : 0.0;
    sum += (above.w || above.x) ? edgeZ(above.w ? u3 : uEntry, above.x ? u0 : uExit) : 0.0;
    sum += any(exits) ? edgeZ(uExit, uEntry) : 0.0;
    return -sum;
}

float facing(float signedIntegral, bool twoSided) {
    return twoSided ? abs(signedIntegral) : max(signedIntegral, 0.0);
}

// Orthonormal frame with N as z and the view in the xz-plane (x towards V).
mat3 viewFrame(vec3 N, vec3 V) {
    vec3 T1 = V - N * dot(V, N);
    if (dot(T1, T1) < 1e-12) {
        // Looking straight down the normal: the lobe is isotropic, any tangent will do.
        T1 = cross(N, abs(N.x) < 0.9 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0));
    }
    T1 = normalize(T1);
    return mat3(T1, cross(N, T1), N);
}

float shadowFactor(vec3 P, vec3 N) {
    vec4 lightClip = texelFetch(fragPosLightSpaceTexture, ivec2(gl_FragCoord.xy), 0);
    if (abs(lightClip.w) < 1e-6) {
        return 1.0;
    }
    vec3 coords = lightClip.xyz / lightClip.w * 0.5 + 0.5;
    if (coords.z > 1.0 || any(lessThan(coords.xy, vec2(0.0))) || any(greaterThan(coords.xy, vec2(1.0)))) {
        return 1.0;
    }
    vec3 centre = 0.25 * (areaLights[SHADOW_LIGHT].points[0] + areaLights[SHADOW_LIGHT].points[1] +
                          areaLights[SHADOW_LIGHT].points[2] + areaLights[SHADOW_LIGHT].points[3]);
    float cosine = clamp(dot(N, safeNormalize(centre - P)), 0.05, 1.0);
    float slope = sqrt(1.0 - cosine * cosine) / cosine;
    float bias = min(SHADOW_BIAS_MIN + SHADOW_BIAS_SLOPE * slope, SHADOW_BIAS_MAX);

    // The 3×3 texels around the one under the point, in four gathers of 2×2 texels. A
    // gather at a texel corner returns the four texels that meet there, in the order
    // (-x +y, +x +y, +x -y, -x -y); texel b sits between corners b and b + 1.
    vec2 size = vec2(textureSize(shadowMap, 0));
    vec2 corner = floor(coords.xy * size) / size;
    vec2 step2 = 2.0 / size;
    float reference = coords.z - bias;
    vec4 low = gatherShadow(corner);                         // x -1..0, y -1..0
    vec4 right = gatherShadow(corner + vec2(step2.x, 0.0));  // x 1, y -1..0
    vec4 up = gatherShadow(corner + vec2(0.0, step2.y));     // x -1..0, y 1
    vec4 far = gatherShadow(corner + step2);                 // x 1, y 1
    vec4 lit4 = step(vec4(reference), low);
    vec4 edges = step(vec4(reference), vec4(right.w, right.x, up.w, up.z));
    float litFar = step(reference, far.w);
    return (dot(lit4, vec4(1.0)) + dot(edges, vec4(1.0)) + litFar) / 9.0;
}

// The occlusion at the pixel from a target that may be smaller than the frame: the
// bilinear weights of the four nearest texels, each scaled down the further its depth lies
// from the pixel's, so that occlusion does not bleed across depth edges. At the frame's own
// size the weights single out the pixel's own texel.
float occlusionAt(ivec2 pixel) {
    float depth = texelFetch(viewPositionTexture, pixel, 0).z;
    vec2 size = vec2(textureSize(ssaoTexture, 0));
    vec2 st = TexCoords * size - 0.5;
    vec2 f = fract(st);
    vec2 corner = (floor(st) + 1.0) / size; // where the four texels meet
    // Gathers return (-x +y, +x +y, +x -y, -x -y).
    vec4 occlusion = gatherOcclusion(corner, 0);
    vec4 depths = gatherOcclusion(corner, 3);
    vec4 bilinear = vec4((1.0 - f.x) * f.y, f.x * f.y, f.x * (1.0 - f.y), (1.0 - f.x) * (1.0 - f.y));
    vec4 near = max(1.0 - abs(depths - depth) / (OCCLUSION_DEPTH_TOLERANCE * max(abs(depth), 1e-3)), 0.0);
    vec4 weights = bilinear * (near + 1e-3);
    return dot(occlusion, weights) / dot(weights, vec4(1.0));
}

// The inverse LTC matrix (t1.x, 0, t1.z; 0, 1, 0; t1.y, 0, t1.w) times p, without the zeros.
vec3 toLtc(vec4 t1, vec3 p) {
    return vec3(t1.x * p.x + t1.z * p.z, p.y, t1.y * p.x + t1.w * p.z);
}

// What one light adds at the point: the Lambertian term dimmed by the occlusion and the
// GGX term, in the light's radiance. One transform of the corners serves both lobes.
vec3 shadeLight(int i, vec3 P, mat3 toLocal, vec4 t1, vec3 albedo, float occlusion, float specularScale) {
    vec3 p0 = toLocal * (areaLights[i].points[0] - P);
    vec3 p1 = toLocal * (areaLights[i].points[1] - P);
    vec3 p2 = toLocal * (areaLights[i].points[2] - P);
    vec3 p3 = toLocal * (areaLights[i].points[3] - P);
    bool twoSided = areaLights[i].twoSided;
    float diffuse = facing(integrateClipped(p0, p1, p2, p3), twoSided);
    float specular = facing(integrateClipped(toLtc(t1, p0), toLtc(t1, p1), toLtc(t1, p2), toLtc(t1, p3)), twoSided);
    vec3 lightRadiance = areaLights[i].color * areaLights[i].intensity;
    // A light without area (as every light starts) or without emission adds exactly nothing.
    vec3 front = cross(p2 - p0, p3 - p1);
    bool emits = dot(front, front) > 0.0 && max(max(lightRadiance.r, lightRadiance.g), lightRadiance.b) > 0.0;
    return emits ? lightRadiance * (albedo * diffuse * occlusion + specular * specularScale) : vec3(0.0);
}

void main() {
    // The pass draws at the G-buffer's size, so each pixel reads its own texel: a plain
    // fetch, with no filtering or coordinate wrap.
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    vec3 N = texelFetch(normalTexture, pixel, 0).xyz;
    if (length(N) < 0.5) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0); // background
        return;
    }
    N = normalize(N);
    vec3 P = texelFetch(positionTexture, pixel, 0).xyz;
    vec4 diffuseRoughness = texelFetch(diffuseRoughnessTexture, pixel, 0);
    vec3 albedo = diffuseRoughness.rgb;
    float roughness = clamp(diffuseRoughness.a * roughStrength, MIN_ROUGHNESS, 1.0);
    float occlusion = clamp(occlusionAt(pixel), 0.0, 1.0);

    vec3 V = safeNormalize(viewPosition - P);
    float cosTheta = clamp(dot(N, V), 0.0, 1.0);
    mat3 toLocal = transpose(viewFrame(N, V));

    vec2 uv = vec2(roughness, sqrt(1.0 - cosTheta)) * LUT_SCALE + LUT_BIAS;
    vec4 t1 = textureLod(LTC1, uv, 0.0);
    vec4 t2 = textureLod(LTC2, uv, 0.0);
    // Schlick's Fresnel averaged over the lobe; a surface seen from behind reflects nothing.
    float specularScale = dot(V, N) > 0.0 ? specularStrength * (F0 * t2.x + (1.0 - F0) * t2.y) : 0.0;

    int count = clamp(numAreaLights, 0, MAX_LIGHTS);
    // On llvmpipe the code of every light runs for every pixel whatever the conditions
    // say; the shadow is looked up once, outside them.
    float shadow = shaded(SHADOW_LIGHT) && count > SHADOW_LIGHT ? shadowFactor(P, N) : 1.0;
    vec3 lights[MAX_LIGHTS];
    lights[0] = shaded(0) && count > 0 ? shadeLight(0, P, toLocal, t1, albedo, occlusion, specularScale) : vec3(0.0);
    lights[1] = shaded(1) && count > 1 ? shadeLight(1, P, toLocal, t1, albedo, occlusion, specularScale) : vec3(0.0);
    lights[2] = shaded(2) && count > 2 ? shadeLight(2, P, toLocal, t1, albedo, occlusion, specularScale) : vec3(0.0);
    lights[3] = shaded(3) && count > 3 ? shadeLight(3, P, toLocal, t1, albedo, occlusion, specularScale) : vec3(0.0);
    lights[4] = shaded(4) && count > 4 ? shadeLight(4, P, toLocal, t1, albedo, occlusion, specularScale) : vec3(0.0);
    lights[SHADOW_LIGHT] *= shadow;
    vec3 radiance = lights[0] + lights[1] + lights[2] + lights[3] + lights[4];

    // Nothing non-finite may reach the HDR target (it would spread through bloom).
    if (any(isnan(radiance)) || any(isinf(radiance))) {
        radiance = vec3(0.0);
    }
    fragColor = vec4(min(radiance, vec3(MAX_RADIANCE)), 1.0);
}
