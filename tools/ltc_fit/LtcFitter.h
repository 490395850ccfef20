// Fits the GGX · cos lobe of every (roughness, view angle) cell with a linearly
// transformed cosine, following Heitz, Dupuy, Hill, Neubelt 2016, section 4:
// the lobe's norm, average Fresnel weight and average direction are integrated
// first; the LTC, expressed in the frame of the average direction, is then
// fitted by Nelder-Mead minimisation of the L3 error against the BRDF, starting
// from the neighbouring cell's result.
#pragma once

#include "GgxBrdf.h"
#include "LtcLobe.h"

#include <array>
#include <functional>
#include <vector>

namespace ltcfit {

class LtcFitter {
public:
    static constexpr int kSize = 64;

    struct Options {
        GgxBrdf::Masking masking = GgxBrdf::Masking::HeightCorrelated;
        int errorSamples = 32;   // per axis, for each of the two sampling strategies
        int momentSamples = 256; // per axis, for norm, Fresnel and average direction
    };

    struct Moments {
        double norm = 0.0;    // directional albedo of brdf · cos (Fresnel = 1)
        double fresnel = 0.0; // integral of brdf · cos · (1 - V·H)^5
        glm::dvec3 averageDirection{0.0, 0.0, 1.0};
    };

    struct Cell {
        LtcShape shape;
        Moments moments;
        std::array<float, 4> matrix{};      // texel of the first table
        std::array<float, 4> normFresnel{}; // texel of the second table
    };

    explicit LtcFitter(const Options& options) : options(options), brdf(options.masking) {}

    // Table axes: roughness sqrt(alpha) = a / 63, cos(theta) = 1 - (t / 63)^2.
    static double alphaOf(int a);
    static glm::dvec3 viewOf(int t);

    Moments moments(int a, int t) const;
    // Fits one cell from a starting shape (isotropic at normal incidence, t = 0).
    Cell fitCell(int a, int t, const LtcShape& start) const;
    // The start point that the full fit would use for this cell, read back from a table.
    LtcShape startFromTable(int a, int t, const float* matrixTable) const;

    // Fits the whole table; cells are stored at index a + 64 t.
    std::vector<Cell> fitTable(int threads, const std::function<void(int)>& rowDone) const;

private:
    double error(const LtcLobe& lobe, const glm::dvec3& V, double alpha) const;
    Cell makeCell(int a, int t, const LtcShape& shape, const Moments& m) const;
    LtcShape shapeOf(const std::array<float, 4>& matrix, const glm::dvec3& frameZ) const;

    Options options;
    GgxBrdf brdf;
};

} // namespace ltcfit
