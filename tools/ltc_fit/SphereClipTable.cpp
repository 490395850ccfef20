// Horizon-clipped cosine-weighted solid angle of a spherical cap, integrated
// numerically: over the cap's azimuth in closed form, over its polar angle
// with composite Simpson quadrature.
#include "SphereClipTable.h"

#include <algorithm>
#include <cmath>

namespace ltcfit {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Integral over phi in [-pi, pi] of max(0, A + B cos(phi)), for B >= 0.
double clampedRing(double A, double B) {
    if (A >= B) {
        return 2.0 * kPi * A;
    }
    if (A <= -B) {
        return 0.0;
    }
    const double phi0 = std::acos(std::clamp(-A / B, -1.0, 1.0));
    return 2.0 * (A * phi0 + B * std::sin(phi0));
}
} // namespace

double SphereClipTable::clippedProjectedSolidAngle(double omega, double sigma) {
    // Directions on the cap at polar angle theta' from its axis, cos(theta') = u:
    // cos to the normal = u cos(omega) + sqrt(1 - u²) sin(omega) cos(phi).
    const int intervals = 2048;
    const double lower = std::cos(sigma);
    const double h = (1.0 - lower) / intervals;
    double sum = 0.0;
    for (int i = 0; i <= intervals; ++i) {
        const double u = lower + i * h;
        const double ring =
            clampedRing(u * std::cos(omega), std::sqrt(std::max(0.0, 1.0 - u * u)) * std::sin(omega));
        const double weight = (i == 0 || i == intervals) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        sum += weight * ring;
    }
    return sum * h / 3.0;
}

float SphereClipTable::value(int a, int t, int n) {
    const double z = 2.0 * a / (n - 1) - 1.0;
    const double size = double(t) / (n - 1);
    if (size <= 0.0) {
        return float(std::max(z, 0.0));
    }
    const double sigma = std::asin(std::sqrt(size));
    const double omega = std::acos(std::clamp(z, -1.0, 1.0));
    return float(clippedProjectedSolidAngle(omega, sigma) / (kPi * size));
}

} // namespace ltcfit
