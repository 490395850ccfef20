// The ambient-occlusion sample kernel and its rotation noise, drawn from a fixed
// generator so that every run shades the same.
#pragma once

#include <glm/vec3.hpp>

#include <vector>

struct SsaoKernel {
    // 16 samples in the +z hemisphere, denser near the centre, and 4 random vectors
    // in the xy plane, all from one MT19937 with its default seed.
    static SsaoKernel generate();

    std::vector<glm::vec3> samples;
    std::vector<glm::vec3> noise;
};
