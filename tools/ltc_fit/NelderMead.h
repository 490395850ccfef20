// Downhill simplex minimisation (Nelder & Mead 1965) in up to three dimensions,
// with the standard coefficients: reflection 1, expansion 2, contraction and shrink 1/2.
#pragma once

#include <array>
#include <functional>

namespace ltcfit {

class NelderMead {
public:
    static constexpr int kMaxDimension = 3;
    using Point = std::array<double, kMaxDimension>;
    using Function = std::function<double(const Point&)>;

    struct Result {
        Point x{};
        double value = 0.0;
        int iterations = 0;
    };

    // step: edge length of the initial simplex around the start point; the search ends
    // when the simplex is smaller than tolerance in every coordinate or after maxIterations.
    NelderMead(int dimension, double step, double tolerance, int maxIterations);

    Result minimise(const Function& f, const Point& start) const;

private:
    int dimension;
    double step;
    double tolerance;
    int maxIterations;
};

} // namespace ltcfit
