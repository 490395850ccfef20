// The ambient-occlusion sample kernel and its rotation noise.
#include "demo/SsaoKernel.h"

#include <glm/geometric.hpp>

#include <random>

namespace {
// 2r − 1 in double from the float draw, rounded back to float.
float signedUnit(float r) {
    return static_cast<float>(2.0 * static_cast<double>(r) - 1.0);
}
} // namespace

SsaoKernel SsaoKernel::generate() {
    std::mt19937 generator; // default seed 5489
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    SsaoKernel kernel;

    for (int i = 0; i < 16; ++i) {
        const float r1 = draw(generator);
        const float r2 = draw(generator);
        const float r3 = draw(generator);
        glm::vec3 v(signedUnit(r3), signedUnit(r1), r2);
        v *= 1.0f / glm::length(v);
        const float r4 = draw(generator);
        // Samples crowd towards the centre, where occluders matter most.
        const float t = static_cast<float>(i) * 0.0625f;
        const float scale = 0.1f + 0.9f * (t * t);
        kernel.samples.push_back(v * r4 * scale);
    }
    for (int j = 0; j < 4; ++j) {
        const float n1 = draw(generator);
        const float n2 = draw(generator);
        kernel.noise.emplace_back(signedUnit(n2), signedUnit(n1), 0.0f);
    }
    return kernel;
}
