// The ambient-occlusion kernel: fixed, in the hemisphere, denser near the centre.
#include "demo/SsaoKernel.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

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

// Values worked out apart from the code, with a separate MT19937 (checked against the
// standard's 10000th output, 4123659995) and single-precision rounding after every step.
// A draw taken out of order, a 2r - 1 done in float, or a scale in double changes them.
TEST(SsaoKernel, HoldsTheValuesOfTheDefaultSeededTwisterDrawnInOrder) {
    const SsaoKernel kernel = SsaoKernel::generate();
    ASSERT_EQ(kernel.samples.size(), 16u);
    ASSERT_EQ(kernel.noise.size(), 4u);
    EXPECT_EQ(kernel.samples[0], glm::vec3(0x1.0bf0cep-4f, 0x1.9f9e46p-5f, 0x1.65d11cp-7f));
    EXPECT_EQ(kernel.samples[1], glm::vec3(0x1.a3efbcp-7f, -0x1.7aeee6p-7f, 0x1.ec1f4ep-7f));
    EXPECT_EQ(kernel.samples[15], glm::vec3(-0x1.a1039cp-3f, 0x1.6f10e8p-4f, 0x1.631568p-3f));
    const glm::vec3 noise[] = {{0x1.7d5dfcp-1f, -0x1.c8dc9cp-2f, 0.0f},
                               {-0x1.674eaap-1f, -0x1.d0b872p-1f, 0.0f},
                               {0x1.f9ed18p-1f, -0x1.9c897cp-1f, 0.0f},
                               {0x1.49a104p-1f, 0x1.4b3888p-1f, 0.0f}};
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(kernel.noise[j], noise[j]) << j;
    }
}

} // namespace
