// Brute-force quad-light shading: midpoint rule over the light's area for the
// cosine term; for the specular term, multiple importance sampling (Veach 1997)
// of the GGX distribution of normals and of the light's area.
#include "support/AreaLightReference.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace ev::test {

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Frame {
    glm::dvec3 t, b, n;
    glm::dvec3 toLocal(const glm::dvec3& v) const { return {glm::dot(v, t), glm::dot(v, b), glm::dot(v, n)}; }
    glm::dvec3 toWorld(const glm::dvec3& v) const { return v.x * t + v.y * b + v.z * n; }
};

Frame frameAround(const glm::dvec3& n) {
    const glm::dvec3 helper = std::abs(n.x) < 0.9 ? glm::dvec3(1, 0, 0) : glm::dvec3(0, 1, 0);
    const glm::dvec3 t = glm::normalize(glm::cross(helper, n));
    return {t, glm::cross(n, t), n};
}

double smithLambda(const glm::dvec3& w, double alpha) {
    const double tan2 = (w.x * w.x + w.y * w.y) / (w.z * w.z);
    return 0.5 * (std::sqrt(1.0 + alpha * alpha * tan2) - 1.0);
}
} // namespace

bool AreaLightReference::hits(const QuadLight& light, const glm::dvec3& origin, const glm::dvec3& direction,
                              double& distance) {
    const glm::dvec3 e1 = light.points[1] - light.points[0];
    const glm::dvec3 e3 = light.points[3] - light.points[0];
    const glm::dvec3 normal = glm::cross(e1, light.points[2] - light.points[1]);
    const double denominator = glm::dot(direction, normal);
    if (denominator == 0.0 || (!light.twoSided && denominator > 0.0)) {
        return false; // parallel, or arriving at the back of a one-sided light
    }
    distance = glm::dot(light.points[0] - origin, normal) / denominator;
    if (distance <= 0.0) {
        return false;
    }
    const glm::dvec3 q = origin + distance * direction - light.points[0];
    // q = u e1 + v e3, solved through the Gram matrix of the two edges.
    const double g11 = glm::dot(e1, e1), g13 = glm::dot(e1, e3), g33 = glm::dot(e3, e3);
    const double det = g11 * g33 - g13 * g13;
    const double u = (glm::dot(q, e1) * g33 - glm::dot(q, e3) * g13) / det;
    const double v = (glm::dot(q, e3) * g11 - glm::dot(q, e1) * g13) / det;
    return u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0;
}

double AreaLightReference::diffuse(const QuadLight& light, const SurfacePoint& s) const {
    const glm::dvec3 e1 = light.points[1] - light.points[0];
    const glm::dvec3 e3 = light.points[3] - light.points[0];
    const glm::dvec3 areaNormal = glm::cross(e1, light.points[2] - light.points[1]);
    const double area = glm::length(areaNormal);
    if (area == 0.0) {
        return 0.0;
    }
    const glm::dvec3 lightNormal = areaNormal / area;
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const glm::dvec3 x = light.points[0] + (i + 0.5) / n * e1 + (j + 0.5) / n * e3;
            const glm::dvec3 d = x - s.position;
            const double d2 = glm::dot(d, d);
            const glm::dvec3 w = d / std::sqrt(d2);
            const double cosLight = -glm::dot(w, lightNormal); // > 0: the point sees the front
            if (!light.twoSided && cosLight <= 0.0) {
                continue;
            }
            sum += std::max(glm::dot(w, s.normal), 0.0) * std::abs(cosLight) / d2;
        }
    }
    return sum * area / (double(n) * n) / kPi;
}

double AreaLightReference::specular(const QuadLight& light, const SurfacePoint& s, double f0) const {
    const double alpha = s.roughness * s.roughness;
    const Frame frame = frameAround(s.normal);
    const glm::dvec3 V = frame.toLocal(glm::normalize(s.eye - s.position));
    const glm::dvec3 e1 = light.points[1] - light.points[0];
    const glm::dvec3 e3 = light.points[3] - light.points[0];
    const glm::dvec3 areaNormal = glm::cross(e1, light.points[2] - light.points[1]);
    const double area = glm::length(areaNormal);
    if (V.z <= 0.0 || area == 0.0) {
        return 0.0;
    }
    const glm::dvec3 lightNormal = areaNormal / area;
    const double lambdaV = smithLambda(V, alpha);

    // brdf · cos · Fresnel for a local direction L, with the densities of both strategies.
    struct Term {
        double value = 0.0, brdfPdf = 0.0;
    };
    auto evaluate = [&](const glm::dvec3& L) {
        Term term;
        const glm::dvec3 H = glm::normalize(V + L);
        const double VdotH = glm::dot(V, H);
        if (L.z <= 0.0 || H.z <= 0.0 || VdotH <= 0.0) {
            return term;
        }
        const double a2 = alpha * alpha;
        const double d = H.x * H.x + H.y * H.y + a2 * H.z * H.z;
        const double D = a2 / (kPi * d * d);
        const double G2 = 1.0 / (1.0 + lambdaV + smithLambda(L, alpha));
        const double fresnel = f0 + (1.0 - f0) * std::pow(1.0 - VdotH, 5.0);
        term.value = D * G2 * fresnel / (4.0 * V.z);
        term.brdfPdf = D * H.z / (4.0 * VdotH);
        return term;
    };
    // Density in solid angle of a uniform point on the light seen along w at distance2.
    auto lightPdf = [&](const glm::dvec3& w, double distance2) {
        return distance2 / (area * std::abs(glm::dot(w, lightNormal)));
    };

    // Multiple importance sampling (balance heuristic) of the GGX normals and of the
    // light's area, so that both sharp lobes and lights in a lobe's tail converge.
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double u1 = (i + 0.5) / n, u2 = (j + 0.5) / n;
            const double phi = 2.0 * kPi * u1;
            const double tanTheta = alpha * std::sqrt(u2 / (1.0 - u2));
            const glm::dvec3 h =
                glm::normalize(glm::dvec3(tanTheta * std::cos(phi), tanTheta * std::sin(phi), 1.0));
            const glm::dvec3 L = 2.0 * glm::dot(V, h) * h - V;
            double distance = 0.0;
            if (hits(light, s.position, frame.toWorld(L), distance)) {
                const Term term = evaluate(L);
                const double pdf = term.brdfPdf + lightPdf(frame.toWorld(L), distance * distance);
                sum += term.value > 0.0 ? term.value / pdf : 0.0;
            }

            const glm::dvec3 x = light.points[0] + u1 * e1 + u2 * e3;
            const glm::dvec3 toLight = x - s.position;
            const double distance2 = glm::dot(toLight, toLight);
            const glm::dvec3 w = toLight / std::sqrt(distance2);
            if (!light.twoSided && glm::dot(w, lightNormal) >= 0.0) {
                continue;
            }
            const Term term = evaluate(frame.toLocal(w));
            if (term.value > 0.0) {
                sum += term.value / (term.brdfPdf + lightPdf(w, distance2));
            }
        }
    }
    return sum / (double(n) * n);
}

} // namespace ev::test
