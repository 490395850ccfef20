// Downhill simplex minimisation (Nelder & Mead 1965).
#include "NelderMead.h"

#include <algorithm>
#include <cmath>

namespace ltcfit {

namespace {
using Point = NelderMead::Point;

// Minimises a function without derivatives by moving a simplex of n + 1 points. Each round ranks
// the vertices, then replaces the worst by a reflected, expanded or contracted point, or else
// shrinks the simplex towards the best. The simplex and value arrays run in parallel, so a vertex
// and its value have to be updated together. All trial points come from lerp, whose negative t
// steps beyond the first point.
Point lerp(const Point& a, const Point& b, double t, int n) {
    Point p{};
    for (int i = 0; i < n; ++i) {
        p[i] = a[i] + t * (b[i] - a[i]);
    }
    return p;
}
} // namespace

// Clamping keeps the fixed-size arrays in bounds: a dimension of 5 becomes 3.
NelderMead::NelderMead(int dimension, double step, double tolerance, int maxIterations)
    : dimension(std::clamp(dimension, 1, kMaxDimension)), step(step), tolerance(tolerance),
      maxIterations(maxIterations) {}

NelderMead::Result NelderMead::minimise(const Function& f, const Point& start) const {
    const int n = dimension;
    std::array<Point, kMaxDimension + 1> simplex{};
    std::array<double, kMaxDimension + 1> value{};
    for (int i = 0; i <= n; ++i) {
        simplex[i] = start;
        // Vertex 0 is the start itself; each other vertex is offset along one axis, so the simplex
        // is not flat.
        if (i > 0) {
            simplex[i][i - 1] += step;
        }
        value[i] = f(simplex[i]);
    }

    Result result;
    for (result.iterations = 0; result.iterations < maxIterations; ++result.iterations) {
        std::array<int, kMaxDimension + 1> order{};
        for (int i = 0; i <= n; ++i) {
            order[i] = i;
        }
        for (int i = 1; i <= n; ++i) { // insertion sort of at most four vertices by value
            for (int k = i; k > 0 && value[order[k]] < value[order[k - 1]]; --k) {
                std::swap(order[k], order[k - 1]);
            }
        }
        // In one dimension the second worst is also the best, so a reflection that fails to beat
        // the best goes straight to contraction.
        const int best = order[0], worst = order[n], secondWorst = order[n - 1];

        double size = 0.0;
        for (int i = 0; i <= n; ++i) {
            for (int k = 0; k < n; ++k) {
                size = std::max(size, std::abs(simplex[i][k] - simplex[best][k]));
            }
        }
        if (size < tolerance) {
            break;
        }

        Point centroid{};
        for (int i = 0; i <= n; ++i) {
            if (i != worst) {
                for (int k = 0; k < n; ++k) {
                    // Leaving out the worst of n + 1 vertices leaves n to average.
                    centroid[k] += simplex[i][k] / n;
                }
            }
        }

        // With the centroid at 2 and the worst at 5, reflection lands on -1 and expansion on -4.
        const Point reflected = lerp(centroid, simplex[worst], -1.0, n);
        const double reflectedValue = f(reflected);
        if (reflectedValue < value[best]) {
            const Point expanded = lerp(centroid, simplex[worst], -2.0, n);
            const double expandedValue = f(expanded);
            const bool expand = expandedValue < reflectedValue;
            simplex[worst] = expand ? expanded : reflected;
            value[worst] = expand ? expandedValue : reflectedValue;
            continue;
        }
        if (reflectedValue < value[secondWorst]) {
            simplex[worst] = reflected;
            value[worst] = reflectedValue;
            continue;
        }
        const bool outside = reflectedValue < value[worst];
        // Contracts towards the better of the reflected and the worst point: in the same example
        // to 0.5 or 3.5.
        const Point contracted = lerp(centroid, outside ? reflected : simplex[worst], 0.5, n);
        const double contractedValue = f(contracted);
        if (contractedValue < (outside ? reflectedValue : value[worst])) {
            simplex[worst] = contracted;
            value[worst] = contractedValue;
            continue;
        }
        // The best vertex stays put, so its value remains valid and only the other n are evaluated
        // again.
        for (int i = 0; i <= n; ++i) {
            if (i != best) {
                simplex[i] = lerp(simplex[best], simplex[i], 0.5, n);
                value[i] = f(simplex[i]);
            }
        }
    }

    // The last round may have changed the ranking, so search again, but only the n + 1 used slots:
    // the rest still hold 0 and could win.
    const int best = static_cast<int>(std::min_element(value.begin(), value.begin() + n + 1) - value.begin());
    result.x = simplex[best];
    result.value = value[best];
    return result;
}

} // namespace ltcfit
