// The GGX microfacet BRDF times the cosine of the light direction, with Smith
// masking-shadowing, in the tangent frame of the surface (normal = +z).
// Walter et al. 2007 (GGX), Heitz 2014 (height-correlated Smith masking).
#pragma once

#include <glm/vec3.hpp>

namespace ltcfit {

class GgxBrdf {
public:
    enum class Masking { HeightCorrelated, Separable };

    struct Sample {
        double value = 0.0; // brdf · cos(theta_l)
        double pdf = 0.0;   // density of sample() at this direction
    };

    explicit GgxBrdf(Masking masking = Masking::HeightCorrelated) : masking(masking) {}

    // brdf · cos for view V and light L (unit vectors), roughness alpha, Fresnel = 1.
    Sample eval(const glm::dvec3& V, const glm::dvec3& L, double alpha) const;

    // Reflects V about a half vector drawn from D(h) · cos(theta_h); u1, u2 in (0, 1).
    glm::dvec3 sample(const glm::dvec3& V, double alpha, double u1, double u2) const;

    static double distribution(const glm::dvec3& H, double alpha);
    static double lambda(const glm::dvec3& W, double alpha);

private:
    Masking masking;
};

} // namespace ltcfit
