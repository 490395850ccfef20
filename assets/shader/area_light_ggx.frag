#version 450 core
// Deferred shading of polygonal area lights with linearly transformed cosines:
// Heitz, Dupuy, Hill, Neubelt 2016, "Real-Time Polygonal-Light Shading with
// Linearly Transformed Cosines". Each light's quad is moved into the frame of the
// view and the normal, mapped by the inverse LTC matrix of the GGX lobe (LTC1),
// clipped to the horizon and integrated exactly over its edges; the same integral
// with the identity matrix gives the Lambertian term. The specular term is scaled
// by the lobe's norm and average Fresnel weight (LTC2).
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

const int MAX_LIGHTS = 8;
uniform AreaLight areaLights[MAX_LIGHTS];
uniform int numAreaLights;

layout(binding = 0) uniform sampler2D LTC1;
layout(binding = 1) uniform sampler2D LTC2;
layout(binding = 21) uniform sampler2D shadowMap;
layout(binding = 22) uniform sampler2D positionTexture;
layout(binding = 23) uniform sampler2D normalTexture;
layout(binding = 24) uniform sampler2D diffuseRoughnessTexture;
layout(binding = 25) uniform sampler2D fragPosLightSpaceTexture;
layout(binding = 27) uniform sampler2D ssaoTexture;

uniform float roughStrength;
uniform float specularStrength;
uniform vec3 viewPosition;

const float PI = 3.14159265358979;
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

vec3 safeNormalize(vec3 v) {
    float len = length(v);
    return len > 1e-20 ? v / len : vec3(0.0);
}

// Integral of the edge (v1, v2) of a polygon on the unit sphere: the edge's direction
// vector weighted by theta / sin(theta). atan(sin, cos) stays exact at small angles,
// where acos loses all precision, and near-opposite vertices stay finite.
vec3 integrateEdge(vec3 v1, vec3 v2) {
    vec3 c = cross(v1, v2);
    float s = max(length(c), 1e-9);
    return c * (atan(s, dot(v1, v2)) / s);
}

// Clips the quad q to the upper hemisphere z >= 0 (Sutherland-Hodgman); a convex quad
// keeps 0, 3, 4 or 5 corners.
int clipToHorizon(vec3 q[4], out vec3 clipped[5]) {
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        vec3 a = q[i];
        vec3 b = q[(i + 1) % 4];
        bool aAbove = a.z >= 0.0;
        if (aAbove && n < 5) {
            clipped[n++] = a;
        }
        if (aAbove != (b.z >= 0.0) && n < 5) {
            // a.z and b.z have opposite signs, so the denominator is never zero.
            clipped[n++] = mix(a, b, a.z / (a.z - b.z));
        }
    }
    return n;
}

// Cosine-weighted integral over the polygon (p: corners relative to the shaded point)
// after mapping it by Minv in the frame (T1, T2, N); signed: positive when the light's
// front side, cross(p1 - p0, p2 - p1), faces the point (corners counter-clockwise as seen
// from the point). Minv and the frame both have a positive determinant and keep the sign.
float integratePolygon(mat3 Minv, vec3 p[4]) {
    vec3 q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = Minv * p[i];
    }
    vec3 clipped[5];
    int n = clipToHorizon(q, clipped);
    if (n < 3) {
        return 0.0;
    }
    float sum = 0.0;
    vec3 first = safeNormalize(clipped[0]);
    vec3 previous = first;
    for (int i = 1; i < n; ++i) {
        vec3 current = safeNormalize(clipped[i]);
        sum += integrateEdge(previous, current).z;
        previous = current;
    }
    sum += integrateEdge(previous, first).z;
    return -sum / (2.0 * PI);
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
    vec4 lightClip = texture(fragPosLightSpaceTexture, TexCoords);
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

    vec2 texel = 1.0 / vec2(textureSize(shadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float nearest = texture(shadowMap, coords.xy + vec2(x, y) * texel).r;
            lit += coords.z - bias > nearest ? 0.0 : 1.0;
        }
    }
    return lit / 9.0;
}

void main() {
    vec3 N = texture(normalTexture, TexCoords).xyz;
    if (length(N) < 0.5) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0); // background
        return;
    }
    N = normalize(N);
    vec3 P = texture(positionTexture, TexCoords).xyz;
    vec4 diffuseRoughness = texture(diffuseRoughnessTexture, TexCoords);
    vec3 albedo = diffuseRoughness.rgb;
    float roughness = clamp(diffuseRoughness.a * roughStrength, MIN_ROUGHNESS, 1.0);
    float occlusion = clamp(texture(ssaoTexture, TexCoords).r, 0.0, 1.0);

    vec3 V = safeNormalize(viewPosition - P);
    float cosTheta = clamp(dot(N, V), 0.0, 1.0);
    mat3 toLocal = transpose(viewFrame(N, V));

    vec2 uv = vec2(roughness, sqrt(1.0 - cosTheta)) * LUT_SCALE + LUT_BIAS;
    vec4 t1 = textureLod(LTC1, uv, 0.0);
    vec4 t2 = textureLod(LTC2, uv, 0.0);
    mat3 Minv = mat3(vec3(t1.x, 0.0, t1.y), vec3(0.0, 1.0, 0.0), vec3(t1.z, 0.0, t1.w));
    // Schlick's Fresnel averaged over the lobe; a surface seen from behind reflects nothing.
    float specularScale = dot(V, N) > 0.0 ? specularStrength * (F0 * t2.x + (1.0 - F0) * t2.y) : 0.0;

    vec3 radiance = vec3(0.0);
    int count = clamp(numAreaLights, 0, MAX_LIGHTS);
    for (int i = 0; i < count; ++i) {
        vec3 lightRadiance = areaLights[i].color * areaLights[i].intensity;
        vec3 e1 = areaLights[i].points[1] - areaLights[i].points[0];
        vec3 e3 = areaLights[i].points[3] - areaLights[i].points[0];
        vec3 areaNormal = cross(e1, e3);
        if (dot(areaNormal, areaNormal) == 0.0 || max(max(lightRadiance.r, lightRadiance.g), lightRadiance.b) <= 0.0) {
            continue; // zero-size (as every light starts) or dark: it adds exactly nothing
        }
        if (i == SHADOW_LIGHT) {
            lightRadiance *= shadowFactor(P, N);
        }
        vec3 p[4];
        for (int k = 0; k < 4; ++k) {
            p[k] = toLocal * (areaLights[i].points[k] - P);
        }
        bool twoSided = areaLights[i].twoSided;
        float diffuse = facing(integratePolygon(mat3(1.0), p), twoSided);
        float specular = specularScale > 0.0 ? facing(integratePolygon(Minv, p), twoSided) : 0.0;
        radiance += lightRadiance * (albedo * diffuse * occlusion + specular * specularScale);
    }

    // Nothing non-finite may reach the HDR target (it would spread through bloom).
    if (any(isnan(radiance)) || any(isinf(radiance))) {
        radiance = vec3(0.0);
    }
    fragColor = vec4(min(radiance, vec3(MAX_RADIANCE)), 1.0);
}
