// The ambient-occlusion kernel: fixed, in the hemisphere, denser near the centre.
#include "demo/SsaoKernel.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <random>

namespace {

TEST(SsaoKernel, IsTheSameOnEveryRun) {
    const SsaoKernel a = SsaoKernel::generate();
    const SsaoKernel b = SsaoKernel::generate();
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.noise, b.noise);
    ASSERT_EQ(a.samples.size(), 16u);
    ASSERT_EQ(a.noise.size(), 4u);
}

TEST(SsaoKernel, SamplesLieInTheUpperHemisphereAndGrowOutwards) {
    const SsaoKernel kernel = SsaoKernel::generate();
    for (size_t i = 0; i < kernel.samples.size(); ++i) {
        const glm::vec3 s = kernel.samples[i];
        EXPECT_GE(s.z, 0.0f) << i;
        const float limit = 0.1f + 0.9f * (i * 0.0625f) * (i * 0.0625f);
        EXPECT_LE(glm::length(s), limit * 1.000001f) << "sample " << i << " stays within its scale";
    }
    EXPECT_LE(glm::length(kernel.samples[0]), 0.1f * 1.000001f);
    for (const glm::vec3& n : kernel.noise) {
        EXPECT_EQ(n.z, 0.0f);
        EXPECT_GE(n.x, -1.0f);
        EXPECT_LT(n.x, 1.0f);
        EXPECT_GE(n.y, -1.0f);
        EXPECT_LT(n.y, 1.0f);
    }
}

TEST(SsaoKernel, DrawsFromTheDefaultSeededTwisterInOrder) {
    // The first sample from the documented recipe, recomputed here from the raw generator.
    std::mt19937 generator(5489u);
    std::uniform_real_distribution<float> draw(0.0f, 1.0f);
    const float r1 = draw(generator), r2 = draw(generator), r3 = draw(generator);
    glm::vec3 v(static_cast<float>(2.0 * r3 - 1.0), static_cast<float>(2.0 * r1 - 1.0), r2);
    v *= 1.0f / glm::length(v);
    const float r4 = draw(generator);
    EXPECT_EQ(SsaoKernel::generate().samples[0], v * r4 * 0.1f);
}

} // namespace
