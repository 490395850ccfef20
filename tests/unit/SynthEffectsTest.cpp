// Master and send effects: the limiter's ceiling and smoothness, the delay's
// timing, the reverb's decay.
#include "dsp/Limiter.h"
#include "dsp/Noise.h"
#include "dsp/PingPongDelay.h"
#include "dsp/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace ev::synth;

// Drives the master and send effects with made-up signals and measures what comes out. The limiter
// works in place on two whole buffers and returns a report, so a test that compares before and
// after has to copy first. The delay and the reverb take one sample pair per call and hand theirs
// back through the last two arguments; the tests collect these into vectors, which peakOf and
// windowRmsDb then measure.
constexpr double kRate = 44100.0;
constexpr double kCeiling = 0.891; // -1 dBFS

float peakOf(const std::vector<float>& a) {
    float peak = 0.0f;
    for (float s : a) {
        peak = std::max(peak, std::abs(s));
    }
    return peak;
}

TEST(Limiter, HoldsEveryPeakUnderTheCeilingWithoutClipping) {
    // Noise with bursts up to 4x the ceiling, single-sample spikes and a loud low sine.
    Noise noise(3);
    std::vector<float> left(88200), right(88200);
    for (size_t i = 0; i < left.size(); ++i) {
        // Blocks of 4410 samples are 100 ms long, and one in three is loud: 3.5 / 0.891 is about
        // 3.9 times the ceiling.
        const double burst = (i / 4410) % 3 == 0 ? 3.5 : 0.5;
        left[i] = static_cast<float>(burst * noise.next());
        right[i] =
            static_cast<float>(1.8 * std::sin(6.283185307179586 * 50.0 * static_cast<double>(i) / kRate));
    }
    // Set after the loop, which would overwrite them; the opposite signs check that peaks are
    // judged by magnitude.
    left[1000] = 4.0f;
    right[50000] = -4.0f;
    const LimiterReport report = Limiter(kRate, kCeiling, 0.005, 0.08).process(left, right);
    // Zero here means that gain alone held the ceiling, with no sample cut off.
    EXPECT_EQ(report.clamped, 0u);
    EXPECT_LE(peakOf(left), kCeiling);
    EXPECT_LE(peakOf(right), kCeiling);
    // A spike of 4.0 needs a gain of 0.891 / 4 = 0.223, about -13 dB.
    EXPECT_LT(report.maxReductionDb, -12.0);
}

TEST(Limiter, LeavesQuietSignalsUntouched) {
    Noise noise(5);
    std::vector<float> left(20000), right(20000);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(0.8 * noise.next());
        right[i] = static_cast<float>(0.5 * noise.next());
    }
    const std::vector<float> originalLeft = left, originalRight = right;
    const LimiterReport report = Limiter(kRate, kCeiling, 0.005, 0.08).process(left, right);
    // Exact equality: below the ceiling the gain must be exactly 1 and the output must not be
    // shifted in time.
    EXPECT_EQ(left, originalLeft);
    EXPECT_EQ(right, originalRight);
    EXPECT_EQ(report.maxReductionDb, 0.0);
}

TEST(Limiter, GainGlidesIntoAPeakInsteadOfStepping) {
    const size_t window = static_cast<size_t>(0.005 * kRate);
    std::vector<float> left(20000, 0.5f), right(20000, 0.5f);
    // Only the left channel peaks, yet the right one is measured below: both share one gain, which
    // keeps the stereo image still.
    left[10000] = 2.0f;
    Limiter(kRate, kCeiling, 0.005, 0.08).process(left, right);
    // On the constant right channel the output is 0.5 · gain: its steps show the gain's steps.
    double largestStep = 0.0;
    for (size_t i = 1; i < right.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(static_cast<double>(right[i]) - right[i - 1]));
    }
    // The window is 220 samples. A gain that fell from 1 to 0 evenly across it would step the 0.5
    // signal by 0.5 / 220, so no step may be larger.
    EXPECT_LE(largestStep, 0.5 / static_cast<double>(window) + 1e-6);
    EXPECT_LE(left[10000], kCeiling);
    EXPECT_LT(right[10000 - window / 2], 0.5f); // already turned down ahead of the peak
    EXPECT_FLOAT_EQ(right[10000 - window - 5], 0.5f);
}

TEST(PingPongDelay, EchoesAlternateSidesAtTheDelayTime) {
    const double seconds = 0.75 * 0.54417; // a dotted eighth at the soundtrack's tempo
    const size_t d = static_cast<size_t>(std::lround(seconds * kRate));
    PingPongDelay delay(kRate, seconds, 0.5, 20000.0);
    std::vector<float> left, right;
    for (size_t i = 0; i < 4 * d; ++i) {
        float l = 0.0f, r = 0.0f;
        delay.process(i == 0 ? 1.0f : 0.0f, i == 0 ? 1.0f : 0.0f, l, r);
        left.push_back(l);
        right.push_back(r);
    }
    auto strongest = [](const std::vector<float>& v, size_t from, size_t to) {
        size_t best = from;
        for (size_t i = from; i < to; ++i) {
            // The strict comparison keeps the earliest of equal peaks.
            best = std::abs(v[i]) > std::abs(v[best]) ? i : best;
        }
        return best;
    };
    // Before the first echo the output is silent, so the dry impulse is not passed through.
    EXPECT_EQ(peakOf(std::vector<float>(left.begin(), left.begin() + static_cast<long>(d))), 0.0f);
    EXPECT_EQ(strongest(left, 0, 2 * d), d);
    EXPECT_FLOAT_EQ(left[d], 1.0f);
    // The impulse enters both sides, but the echoes come left at d, right at 2d and left again at
    // 3d.
    EXPECT_NEAR(static_cast<double>(strongest(right, 0, 3 * d)), 2.0 * d, 2.0);
    EXPECT_NEAR(static_cast<double>(strongest(left, 2 * d, 4 * d)), 3.0 * d, 2.0);
    EXPECT_LT(std::abs(left[strongest(left, 2 * d, 4 * d)]), 0.3f); // feedback squared, less damping loss
}

// Level of the samples between two times in seconds, from their mean square. The window must not
// be empty and must lie inside the vector; the 1e-30 keeps the logarithm finite for silence, at
// -300 dB.
double windowRmsDb(const std::vector<float>& v, double from, double to) {
    double sum = 0.0;
    const size_t a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(to * kRate);
    for (size_t i = a; i < b; ++i) {
        sum += static_cast<double>(v[i]) * v[i];
    }
    return 10.0 * std::log10(sum / static_cast<double>(b - a) + 1e-30);
}

TEST(Reverb, TailDecaysBySixtyDecibelsOverTheDecayTime) {
    Reverb reverb(kRate, 2.0, 8000.0, 0.02);
    std::vector<float> left, right;
    Noise noise(9);
    for (size_t i = 0; i < static_cast<size_t>(3.0 * kRate); ++i) {
        const float in = i < 441 ? static_cast<float>(noise.next()) : 0.0f; // a 10 ms burst
        float l = 0.0f, r = 0.0f;
        reverb.process(in, in, l, r);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
        left.push_back(l);
        right.push_back(r);
    }
    const double early = windowRmsDb(left, 0.1, 0.3);
    // The later figures are relative to this one, so the tail's own level needs a check as well.
    EXPECT_GT(early, -40.0);
    // 60 dB over 2 s is 15 dB for the 0.5 s between these windows, and 60 dB for the 2 s to the
    // next.
    const double quarter = windowRmsDb(left, 0.6, 0.8) - early;
    const double full = windowRmsDb(left, 2.1, 2.3) - early;
    EXPECT_LT(quarter, -10.0);
    EXPECT_GT(quarter, -30.0);
    EXPECT_LT(full, -50.0);
    EXPECT_GT(full, -90.0);
    // Both sides get the same input, so the difference arises inside the reverb.
    EXPECT_NE(left, right); // the two sides are decorrelated
}

} // namespace
