// The committed LTC tables: their fixed first texels, the invariants the shader
// relies on, and their agreement with the tables published with the LTC paper.
#include "graphics/LtcTables.h"
#include "support/ReferenceLtcTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace ev::graphics::ltc;
using ev::test::ReferenceLtcTables;

constexpr int kTexels = kTableSize * kTableSize;

std::string sixDigits(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

TEST(LtcTables, FirstTexelsHoldTheSmallRoughnessLimit) {
    // (1, 0, 0, 2 alpha) at normal incidence, alpha = max((a / 63)², 1e-5), to the digits given.
    const char* expected[] = {"2e-05", "0.000503905", "0.00201562"};
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(kMatrixTable[4 * a + 0], 1.0f);
        EXPECT_EQ(kMatrixTable[4 * a + 1], 0.0f);
        EXPECT_EQ(kMatrixTable[4 * a + 2], 0.0f);
        EXPECT_EQ(sixDigits(kMatrixTable[4 * a + 3]), expected[a]) << "texel " << a;
    }
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(kNormFresnelTable[c], c == 0 ? 1.0f : 0.0f);
    }
}

TEST(LtcTables, EveryTexelIsAUsableLobe) {
    for (int i = 0; i < kTexels; ++i) {
        const float* m = kMatrixTable + 4 * i;
        const float* n = kNormFresnelTable + 4 * i;
        for (int c = 0; c < 4; ++c) {
            ASSERT_TRUE(std::isfinite(m[c]) && std::isfinite(n[c])) << "texel " << i;
        }
        // The shader's one-sided test relies on M⁻¹ keeping the polygon's orientation.
        EXPECT_GT(double(m[0]) * m[3] - double(m[1]) * m[2], 0.0) << "texel " << i;
        EXPECT_GT(n[0], 0.0f) << "texel " << i; // albedo
        EXPECT_LE(n[0], 1.0f + 1e-6f) << "texel " << i;
        EXPECT_GE(n[1], 0.0f) << "texel " << i; // Fresnel part of the albedo
        EXPECT_LE(n[1], n[0]) << "texel " << i;
        EXPECT_EQ(n[2], 0.0f);
        EXPECT_GE(n[3], 0.0f);
        EXPECT_LE(n[3], 1.0f + 1e-6f);
    }
}

struct Spread {
    double median, p95, max;
};

// Relative difference per component; below 1e-3 the reference's half floats carry no
// meaningful relative precision, and such components barely move the lobe.
Spread compare(const float* ours, const std::vector<float>& reference, const std::vector<int>& components) {
    std::vector<double> relative;
    for (int i = 0; i < kTexels; ++i) {
        for (int c : components) {
            const double r = reference[4 * i + c];
            relative.push_back(std::abs(ours[4 * i + c] - r) / std::max(std::abs(r), 1e-3));
        }
    }
    std::sort(relative.begin(), relative.end());
    return {relative[relative.size() / 2], relative[size_t(relative.size() * 0.95)], relative.back()};
}

TEST(LtcTables, AgreeWithThePublishedFit) {
    const std::string dir = ReferenceLtcTables::directory();
    if (dir.empty()) {
        GTEST_SKIP() << "reference tables not found (shared/reference/ltc beside the checkout)";
    }
    const auto first = ReferenceLtcTables::load(dir + "/ltc_1.dds");
    const auto second = ReferenceLtcTables::load(dir + "/ltc_2.dds");
    if (!first || !second) {
        GTEST_SKIP() << "reference tables unreadable under " << dir;
    }
    const Spread matrix = compare(kMatrixTable, *first, {0, 1, 2, 3});
    const Spread norm = compare(kNormFresnelTable, *second, {0, 1, 3});
    std::printf("matrix table:        median %.3f%%  95th percentile %.2f%%  max %.0f%%\n",
                100 * matrix.median, 100 * matrix.p95, 100 * matrix.max);
    std::printf("norm/Fresnel table:  median %.3f%%  95th percentile %.2f%%  max %.1f%%\n", 100 * norm.median,
                100 * norm.p95, 100 * norm.max);
    EXPECT_LT(matrix.median, 0.02);
    EXPECT_LT(norm.median, 0.02);
    EXPECT_LT(norm.p95, 0.05);

    // Away from grazing views and from alpha = 1e-5, where the published fit is erratic from
    // one view angle to the next, every texel is close.
    double worst = 0.0;
    for (int t = 0; t <= 44; ++t) { // cos(theta) >= 0.51, views up to 59°
        for (int a = 1; a < kTableSize; ++a) {
            const int i = a + kTableSize * t;
            double difference = 0.0, size = 0.0;
            for (int c = 0; c < 4; ++c) {
                difference =
                    std::max(difference, double(std::abs(kMatrixTable[4 * i + c] - (*first)[4 * i + c])));
                size = std::max(size, double(std::abs((*first)[4 * i + c])));
            }
            worst = std::max(worst, difference / size);
        }
    }
    std::printf(
        "matrix table, views up to 59°, a >= 1: largest difference %.2f%% of the texel's largest entry\n",
        100 * worst);
    EXPECT_LT(worst, 0.02);
}

TEST(ReferenceLtcTables, DecodesHalfFloats) {
    EXPECT_EQ(ReferenceLtcTables::halfToFloat(0x3c00), 1.0f);
    EXPECT_EQ(ReferenceLtcTables::halfToFloat(0xc000), -2.0f);
    EXPECT_EQ(ReferenceLtcTables::halfToFloat(0x0001), std::ldexp(1.0f, -24)); // smallest subnormal
    EXPECT_EQ(ReferenceLtcTables::halfToFloat(0x7bff), 65504.0f);
    EXPECT_TRUE(std::isinf(ReferenceLtcTables::halfToFloat(0x7c00)));
}

} // namespace
