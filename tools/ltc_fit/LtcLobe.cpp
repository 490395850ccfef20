// Evaluation and sampling of a linearly transformed cosine (LTC paper, section 3).
#include "LtcLobe.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace ltcfit {

namespace {
constexpr double kPi = 3.14159265358979323846;
}

glm::dmat3 LtcLobe::frameOf(const glm::dvec3& Z) {
    const glm::dvec3 z = glm::normalize(glm::dvec3(Z.x, 0.0, Z.z));
    return glm::dmat3(glm::dvec3(z.z, 0.0, -z.x), glm::dvec3(0.0, 1.0, 0.0), z);
}

LtcLobe::LtcLobe(const LtcShape& shape, const glm::dvec3& frameZ, double magnitude) : magnitude(magnitude) {
    // glm matrices are column-major: the third column carries m13 in its first row.
    const glm::dmat3 lobe(glm::dvec3(shape.m11, 0.0, 0.0), glm::dvec3(0.0, shape.m22, 0.0),
                          glm::dvec3(shape.m13, 0.0, 1.0));
    M = frameOf(frameZ) * lobe;
    invM = glm::inverse(M);
    detInvM = std::abs(glm::determinant(invM));
}

LtcLobe::Sample LtcLobe::eval(const glm::dvec3& L) const {
    const glm::dvec3 original = invM * L;
    const double length = glm::length(original);
    Sample result;
    if (length <= 0.0) {
        return result;
    }
    const double cosine = std::max(original.z / length, 0.0);
    // Jacobian of the normalised linear map from L back to the cosine's domain.
    result.pdf = cosine / kPi * detInvM / (length * length * length);
    result.value = magnitude * result.pdf;
    return result;
}

glm::dvec3 LtcLobe::sample(double u1, double u2) const {
    const double r = std::sqrt(u1);
    const double phi = 2.0 * kPi * u2;
    const glm::dvec3 cosine(r * std::cos(phi), r * std::sin(phi), std::sqrt(std::max(0.0, 1.0 - u1)));
    return glm::normalize(M * cosine);
}

} // namespace ltcfit
