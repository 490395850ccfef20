// A linearly transformed cosine: the clamped cosine distribution D_o = cos/pi
// mapped through a 3×3 matrix M = [X Y Z] · [[m11, 0, m13], [0, m22, 0], [0, 0, 1]],
// scaled by the lobe's magnitude. Heitz, Dupuy, Hill, Neubelt 2016, "Real-Time
// Polygonal-Light Shading with Linearly Transformed Cosines", section 3.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace ltcfit {

struct LtcShape {
    double m11 = 1.0;
    double m22 = 1.0;
    double m13 = 0.0;
};

class LtcLobe {
public:
    struct Sample {
        double value = 0.0; // magnitude · D(L)
        double pdf = 0.0;   // D(L), the density of sample()
    };

    // frameZ: the lobe's axis in the xz-plane; the frame's Y is (0, 1, 0).
    LtcLobe(const LtcShape& shape, const glm::dvec3& frameZ, double magnitude);

    Sample eval(const glm::dvec3& L) const;
    glm::dvec3 sample(double u1, double u2) const;

    const glm::dmat3& matrix() const { return M; }

    // The frame used by the fit: Z as given (y dropped), X = (Z.z, 0, -Z.x), Y = (0, 1, 0).
    static glm::dmat3 frameOf(const glm::dvec3& Z);

private:
    glm::dmat3 M;
    glm::dmat3 invM;
    double detInvM;
    double magnitude;
};

} // namespace ltcfit
