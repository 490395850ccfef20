// Brute-force reference for the shading of one quad area light, to check the
// LTC lighting shader against: numerical integration over the light of
// GGX · cos (height-correlated Smith masking, Schlick Fresnel) and of the
// Lambertian cosine term. Deliberately independent of the fitter's code.
#pragma once

#include <glm/vec3.hpp>

#include <array>

namespace ev::test {

struct QuadLight {
    std::array<glm::dvec3, 4> points; // parallelogram; front side along cross(p1 - p0, p2 - p1)
    bool twoSided = true;
};

struct SurfacePoint {
    glm::dvec3 position;
    glm::dvec3 normal; // unit
    glm::dvec3 eye;
    double roughness = 0.5; // sqrt(alpha)
};

class AreaLightReference {
public:
    // samplesPerAxis² stratified samples per integral.
    explicit AreaLightReference(int samplesPerAxis) : n(samplesPerAxis) {}

    // (1 / pi) · integral over the light of max(cos to the normal, 0): the irradiance
    // of unit radiance divided by pi (what a white Lambertian surface reflects).
    double diffuse(const QuadLight& light, const SurfacePoint& s) const;

    // Integral over the light of GGX · cos · Schlick Fresnel(f0): the reflected radiance
    // towards the eye for unit light radiance.
    double specular(const QuadLight& light, const SurfacePoint& s, double f0) const;

private:
    // Whether the ray from origin along direction (unit) hits the light from a side it
    // emits to, and at which distance.
    static bool hits(const QuadLight& light, const glm::dvec3& origin, const glm::dvec3& direction,
                     double& distance);

    int n;
};

} // namespace ev::test
