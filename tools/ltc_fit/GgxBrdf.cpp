// GGX · cos with Smith masking. Every expression is written in terms of the
// tangential component (x² + y²) so that alpha = 1e-5 loses no precision.
#include "GgxBrdf.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace ltcfit {

namespace {
// Evaluates and samples a GGX reflection lobe. sample draws a half vector and reflects the view
// about it; eval returns the lobe's value together with the density of that same draw, so value /
// pdf is a valid Monte Carlo weight. The two must change together.
constexpr double kPi = 3.14159265358979323846;
}

double GgxBrdf::distribution(const glm::dvec3& H, double alpha) {
    if (H.z <= 0.0) {
        return 0.0;
    }
    // h.z²(alpha² - 1) + 1 == x² + y² + alpha² z² for a unit vector, without cancellation.
    const double a2 = alpha * alpha;
    const double d = H.x * H.x + H.y * H.y + a2 * H.z * H.z;
    return a2 / (kPi * d * d);
}

double GgxBrdf::lambda(const glm::dvec3& W, double alpha) {
    const double tan2 = (W.x * W.x + W.y * W.y) / (W.z * W.z);
    const double s = alpha * alpha * tan2;
    // Equals (sqrt(1 + s) - 1) / 2 without the subtraction, which would round to 0 for s = 1e-20;
    // this form gives 2.5e-21.
    return s / (2.0 * (std::sqrt(1.0 + s) + 1.0));
}

GgxBrdf::Sample GgxBrdf::eval(const glm::dvec3& V, const glm::dvec3& L, double alpha) const {
    Sample result;
    if (V.z <= 0.0) {
        return result;
    }
    const glm::dvec3 sum = V + L;
    const double sumLength = glm::length(sum);
    if (sumLength < 1e-12) {
        return result;
    }
    const glm::dvec3 H = sum / sumLength;
    const double D = distribution(H, alpha);
    const double VdotH = std::abs(glm::dot(V, H));
    // Set before the horizon test, because sample can return directions below the surface. The
    // factor 1 / (4 V·H) converts the density from half vectors to reflected directions.
    result.pdf = VdotH > 0.0 ? D * H.z / (4.0 * VdotH) : 0.0;
    if (L.z <= 0.0) {
        return result;
    }
    const double lambdaV = lambda(V, alpha);
    const double lambdaL = lambda(L, alpha);
    const double G2 = masking == Masking::HeightCorrelated ? 1.0 / (1.0 + lambdaV + lambdaL)
                                                           : 1.0 / ((1.0 + lambdaV) * (1.0 + lambdaL));
    // The cosine of L cancels the L.z in the BRDF's denominator.
    result.value = D * G2 / (4.0 * V.z);
    return result;
}

glm::dvec3 GgxBrdf::sample(const glm::dvec3& V, double alpha, double u1, double u2) const {
    const double phi = 2.0 * kPi * u1;
    // Tangent of the half vector's angle: u2 = 0.5 gives alpha, and u2 = 1 would divide by zero.
    const double r = alpha * std::sqrt(u2 / (1.0 - u2));
    const glm::dvec3 H = glm::normalize(glm::dvec3(r * std::cos(phi), r * std::sin(phi), 1.0));
    return 2.0 * glm::dot(V, H) * H - V;
}

} // namespace ltcfit
