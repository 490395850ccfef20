// Fitting of the LTC tables (LTC paper, section 4).
#include "LtcFitter.h"

#include "NelderMead.h"
#include "SphereClipTable.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <thread>

namespace ltcfit {

namespace {
constexpr double kMinAlpha = 1e-5;
// The fit stops moving once the simplex is this small in log-scale and skew.
constexpr double kSimplexStep = 0.05;
constexpr double kSimplexTolerance = 1e-6;
constexpr int kMaxIterations = 400;
// At normal incidence the GGX lobe tends to an LTC of scale 2 alpha as alpha -> 0: reflection
// doubles the slopes of the half vectors, and a clamped cosine scaled by s has exactly the GGX
// slope distribution of width s. The limit's relative error, about alpha² / 3, is below the
// fit's own convergence (1e-6) under this alpha, so these cells take the limit.
constexpr double kClosedFormMaxAlpha = 1.5e-3;

// Values below the smallest normal float (the Fresnel weight of the smoothest lobes, about
// 1e-41) become 0: GPUs flush denormals anyway, and 0 is what the value means.
float flushed(double v) {
    return std::abs(v) < double(FLT_MIN) ? 0.0f : float(v);
}
} // namespace

double LtcFitter::alphaOf(int a) {
    const double roughness = a / double(kSize - 1);
    return std::max(roughness * roughness, kMinAlpha);
}

glm::dvec3 LtcFitter::viewOf(int t) {
    const double x = t / double(kSize - 1);
    const double cosTheta = std::max(1.0 - x * x, 0.0);
    // Exactly grazing views have no reflected lobe above the horizon; stop just short.
    const double theta = std::min(std::acos(cosTheta), 1.57);
    return glm::dvec3(std::sin(theta), 0.0, std::cos(theta));
}

LtcFitter::Moments LtcFitter::moments(int a, int t) const {
    const double alpha = alphaOf(a);
    const glm::dvec3 V = viewOf(t);
    const int n = options.momentSamples;
    Moments m;
    glm::dvec3 direction(0.0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const glm::dvec3 L = brdf.sample(V, alpha, (i + 0.5) / n, (j + 0.5) / n);
            const GgxBrdf::Sample s = brdf.eval(V, L, alpha);
            if (s.pdf <= 0.0 || s.value <= 0.0) {
                continue;
            }
            const double weight = s.value / s.pdf;
            const glm::dvec3 H = glm::normalize(V + L);
            m.norm += weight;
            m.fresnel += weight * std::pow(1.0 - std::max(glm::dot(V, H), 0.0), 5.0);
            direction += weight * L;
        }
    }
    m.norm /= double(n) * n;
    m.fresnel /= double(n) * n;
    direction.y = 0.0; // isotropic BRDF: the lobe is symmetric about the plane of incidence
    if (glm::length(direction) > 0.0) {
        m.averageDirection = glm::normalize(direction);
    }
    return m;
}

double LtcFitter::error(const LtcLobe& lobe, const glm::dvec3& V, double alpha) const {
    // L3 error, estimated with multiple importance sampling of both lobes (balance heuristic).
    const int n = options.errorSamples;
    double sum = 0.0;
    auto accumulate = [&](const glm::dvec3& L) {
        const GgxBrdf::Sample b = brdf.eval(V, L, alpha);
        const LtcLobe::Sample l = lobe.eval(L);
        const double pdf = b.pdf + l.pdf;
        if (pdf > 0.0) {
            const double difference = std::abs(b.value - l.value);
            sum += difference * difference * difference / pdf;
        }
    };
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double u1 = (i + 0.5) / n, u2 = (j + 0.5) / n;
            accumulate(lobe.sample(u1, u2));
            accumulate(brdf.sample(V, alpha, u1, u2));
        }
    }
    return sum / (double(n) * n);
}

LtcFitter::Cell LtcFitter::fitCell(int a, int t, const LtcShape& start) const {
    const double alpha = alphaOf(a);
    const glm::dvec3 V = viewOf(t);
    const Moments m = moments(a, t);
    const bool isotropic = t == 0;
    if (isotropic && alpha < kClosedFormMaxAlpha) {
        return makeCell(a, t, LtcShape{2.0 * alpha, 2.0 * alpha, 0.0}, m);
    }
    const glm::dvec3 axis = isotropic ? glm::dvec3(0.0, 0.0, 1.0) : m.averageDirection;

    // Scale-free parameters: log of the two scales and the skew relative to m11.
    auto shapeAt = [&](const NelderMead::Point& p) {
        LtcShape s;
        s.m11 = std::exp(p[0]);
        s.m22 = isotropic ? s.m11 : std::exp(p[1]);
        s.m13 = isotropic ? 0.0 : p[2] * s.m11;
        return s;
    };
    auto objective = [&](const NelderMead::Point& p) {
        return error(LtcLobe(shapeAt(p), axis, m.norm), V, alpha);
    };

    const NelderMead::Point startPoint{std::log(std::max(start.m11, 1e-12)),
                                       std::log(std::max(start.m22, 1e-12)),
                                       start.m13 / std::max(start.m11, 1e-12)};
    const NelderMead search(isotropic ? 1 : 3, kSimplexStep, kSimplexTolerance, kMaxIterations);
    return makeCell(a, t, shapeAt(search.minimise(objective, startPoint).x), m);
}

LtcFitter::Cell LtcFitter::makeCell(int a, int t, const LtcShape& shape, const Moments& m) const {
    Cell cell;
    cell.shape = shape;
    cell.moments = m;
    const glm::dvec3 axis = t == 0 ? glm::dvec3(0.0, 0.0, 1.0) : m.averageDirection;
    const glm::dmat3 inv = glm::inverse(LtcLobe(shape, axis, m.norm).matrix());
    // The inverse matrix is stored normalised by its middle element; glm indexes [column][row].
    const double scale = inv[1][1];
    cell.matrix = {flushed(inv[0][0] / scale), flushed(inv[0][2] / scale), flushed(inv[2][0] / scale),
                   flushed(inv[2][2] / scale)};
    cell.normFresnel = {flushed(m.norm), flushed(m.fresnel), 0.0f,
                        flushed(SphereClipTable::value(a, t, kSize))};
    return cell;
}

LtcShape LtcFitter::shapeOf(const std::array<float, 4>& texel, const glm::dvec3& frameZ) const {
    const glm::dmat3 inv(glm::dvec3(texel[0], 0.0, texel[1]), glm::dvec3(0.0, 1.0, 0.0),
                         glm::dvec3(texel[2], 0.0, texel[3]));
    const glm::dmat3 lobe = glm::transpose(LtcLobe::frameOf(frameZ)) * glm::inverse(inv);
    LtcShape shape;
    shape.m11 = lobe[0][0] / lobe[2][2];
    shape.m22 = lobe[1][1] / lobe[2][2];
    shape.m13 = lobe[2][0] / lobe[2][2];
    return shape;
}

LtcShape LtcFitter::startFromTable(int a, int t, const float* matrixTable) const {
    if (t == 0 && a == kSize - 1) {
        return LtcShape{};
    }
    const int na = t == 0 ? a + 1 : a;
    const int nt = t == 0 ? 0 : t - 1;
    const float* texel = matrixTable + 4 * (na + kSize * nt);
    const glm::dvec3 axis = nt == 0 ? glm::dvec3(0.0, 0.0, 1.0) : moments(na, nt).averageDirection;
    return shapeOf({texel[0], texel[1], texel[2], texel[3]}, axis);
}

std::vector<LtcFitter::Cell> LtcFitter::fitTable(int threads, const std::function<void(int)>& rowDone) const {
    std::vector<Cell> cells(kSize * kSize);
    // Normal incidence first, from rough to smooth: each cell starts from the rougher one.
    LtcShape shape;
    for (int a = kSize - 1; a >= 0; --a) {
        cells[a] = fitCell(a, 0, shape);
        shape = cells[a].shape;
    }
    // Then every roughness independently, from normal to grazing incidence.
    std::atomic<int> next{kSize - 1};
    std::mutex reportLock;
    auto worker = [&] {
        for (int a = next--; a >= 0; a = next--) {
            for (int t = 1; t < kSize; ++t) {
                cells[a + kSize * t] = fitCell(a, t, cells[a + kSize * (t - 1)].shape);
            }
            std::lock_guard<std::mutex> lock(reportLock);
            rowDone(a);
        }
    };
    std::vector<std::thread> pool;
    for (int i = 0; i < std::max(threads, 1); ++i) {
        pool.emplace_back(worker);
    }
    for (std::thread& thread : pool) {
        thread.join();
    }
    return cells;
}

} // namespace ltcfit
