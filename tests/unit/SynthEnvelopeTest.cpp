// Envelope shapes: where the segments land, and that notes start and end at zero.
#include "dsp/Adsr.h"
#include "dsp/PercussiveEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using ev::synth::Adsr;
using ev::synth::AdsrParams;
using ev::synth::PercussiveEnvelope;

constexpr double kRate = 1000.0; // one sample per millisecond keeps the arithmetic readable

// Values after each call of next(), with the gate released after `gateSamples`.
std::vector<double> run(const AdsrParams& p, size_t gateSamples, size_t total) {
    Adsr env(kRate, p);
    env.gateOn();
    std::vector<double> out;
    for (size_t i = 0; i < total; ++i) {
        if (i == gateSamples) {
            env.gateOff();
        }
        out.push_back(env.next());
    }
    return out;
}

TEST(Adsr, SegmentsReachTheirLevelsAtTheirTimes) {
    const AdsrParams p{0.1, 0.2, 0.5, 0.3};
    const std::vector<double> v = run(p, 600, 1000);
    EXPECT_GT(v[0], 0.0);
    EXPECT_LT(v[0], 0.02);
    EXPECT_LT(v[98], 1.0);
    EXPECT_DOUBLE_EQ(v[99], 1.0); // the peak on the 100th sample
    EXPECT_LT(v[100], 1.0);
    EXPECT_DOUBLE_EQ(v[300], 0.5); // sustain reached within the decay time
    EXPECT_GT(v[150], 0.5);        // and still falling halfway through it
    EXPECT_DOUBLE_EQ(v[599], 0.5);
    EXPECT_LT(v[600], 0.5);
    EXPECT_DOUBLE_EQ(v[901], 0.0); // released to exactly zero within 300 ms
    for (size_t i = 1; i < 100; ++i) {
        EXPECT_GT(v[i], v[i - 1]) << i;
    }
    for (size_t i = 100; i < v.size(); ++i) {
        EXPECT_LE(v[i], v[i - 1]) << i;
    }
}

TEST(Adsr, AttackIsAGentleCurveAndTheDecayASteepOne) {
    const std::vector<double> v = run({0.1, 0.2, 0.0, 0.2}, 1000, 400);
    EXPECT_NEAR(v[49], 0.675, 0.01);  // two thirds of the way up at half the attack time
    EXPECT_NEAR(v[150], 0.177, 0.01); // a quarter into the decay, most of the level is gone
}

TEST(Adsr, ReleaseDuringTheAttackFallsFromWhereItIsWithoutAJump) {
    const std::vector<double> v = run({0.2, 0.1, 0.8, 0.1}, 50, 400);
    EXPECT_LT(v[49], 1.0);
    EXPECT_LT(v[50], v[49]);
    EXPECT_GT(v[50], v[49] * 0.9);
    EXPECT_EQ(v.back(), 0.0);
}

TEST(Adsr, IdleAfterReleaseAndSilentBeforeGate) {
    Adsr env(kRate, {0.01, 0.01, 0.5, 0.01});
    EXPECT_EQ(env.next(), 0.0);
    EXPECT_TRUE(env.finished());
    env.gateOn();
    for (int i = 0; i < 50; ++i) {
        env.next();
    }
    env.gateOff();
    for (int i = 0; i < 20; ++i) {
        env.next();
    }
    EXPECT_TRUE(env.finished());
    EXPECT_EQ(env.value(), 0.0);
}

TEST(PercussiveEnvelope, RisesDecaysAndEndsAtZero) {
    const PercussiveEnvelope env(kRate, 0.004, 0.1, 0.5);
    EXPECT_EQ(env.lengthInSamples(), 500u);
    EXPECT_EQ(env.at(0), 0.0);
    EXPECT_NEAR(env.at(4), 1.0, 1e-9);
    EXPECT_NEAR(env.at(104), std::exp(-1.0), 1e-9); // one time constant after the peak
    EXPECT_GT(env.at(498), 0.0);
    EXPECT_EQ(env.at(499), 0.0); // the last sample
    EXPECT_EQ(env.at(500), 0.0);
}

} // namespace
