// The state-variable filter and the biquads: responses where they are known, and
// stability at the extremes of cut-off and resonance, even when modulated every sample.
#include "dsp/Biquad.h"
#include "dsp/Noise.h"
#include "dsp/SvFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ev::synth::Biquad;
using ev::synth::FilterMode;
using ev::synth::Noise;
using ev::synth::SvFilter;

// Measures the filters from outside, with sines for the gain, noise and impulses for stability,
// and a constant for DC. Filters carry state from one process call to the next, so each
// measurement starts with a newly built one and sets cut-off and Q before the first sample. The
// response table feeds one parameterised test, which leaves the measuring to steadyGainDb.
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;

// Gain for a sine once the transient has died, from the RMS of the last 100 ms.
template <typename Filter> double steadyGainDb(Filter& filter, double hz) {
    double sum = 0.0;
    const int total = static_cast<int>(kRate * 0.5);
    const int measured = static_cast<int>(kRate * 0.1);
    for (int i = 0; i < total; ++i) {
        const double y = filter.process(std::sin(kTwoPi * hz * i / kRate));
        // Only the last 4800 of 24000 samples count, which leaves 400 ms for the transient to die.
        if (i >= total - measured) {
            sum += y * y;
        }
    }
    // A sine of amplitude A has a mean square of A²/2, so doubling it gives A² and the result is 0
    // dB for unit gain.
    return 10.0 * std::log10(2.0 * sum / measured);
}

struct ResponseCase {
    FilterMode mode;
    double q;
    double probeHz;
    double expectedDb;
    double toleranceDb; // a negative expectation with tolerance 0 means "at most"
};

class SvFilterResponse : public testing::TestWithParam<ResponseCase> {};

TEST_P(SvFilterResponse, GainAtProbeFrequency) {
    const ResponseCase c = GetParam();
    SvFilter filter(kRate, c.mode);
    filter.setCutoff(1000.0);
    filter.setQ(c.q);
    const double db = steadyGainDb(filter, c.probeHz);
    if (c.toleranceDb > 0.0) {
        EXPECT_NEAR(db, c.expectedDb, c.toleranceDb);
    } else {
        EXPECT_LT(db, c.expectedDb);
    }
}

// At the cut-off the low, high and band pass gains equal Q: 0.7071 is -3.01 dB, 2 is 6.02 dB and 4
// is 12.04 dB. A decade away a second-order slope has lost about 40 dB, and the band pass, with a
// first-order slope on each side, about 20 dB.
INSTANTIATE_TEST_SUITE_P(CutoffAt1k, SvFilterResponse,
                         testing::Values(ResponseCase{FilterMode::LowPass, 0.7071, 50.0, 0.0, 0.05},
                                         ResponseCase{FilterMode::LowPass, 0.7071, 1000.0, -3.01, 0.1},
                                         ResponseCase{FilterMode::LowPass, 0.7071, 10000.0, -40.0, 0.0},
                                         ResponseCase{FilterMode::LowPass, 4.0, 1000.0, 12.04,
                                                      0.1}, // peak = Q
                                         ResponseCase{FilterMode::HighPass, 0.7071, 100.0, -39.0, 0.0},
                                         ResponseCase{FilterMode::HighPass, 0.7071, 1000.0, -3.01, 0.1},
                                         ResponseCase{FilterMode::HighPass, 0.7071, 15000.0, 0.0, 0.1},
                                         ResponseCase{FilterMode::BandPass, 2.0, 1000.0, 6.02, 0.1},
                                         ResponseCase{FilterMode::BandPass, 2.0, 100.0, -19.0, 0.0},
                                         ResponseCase{FilterMode::Notch, 0.7071, 1000.0, -40.0, 0.0},
                                         ResponseCase{FilterMode::Notch, 0.7071, 50.0, 0.0, 0.05}));

TEST(SvFilterStability, StaysBoundedWhenCutoffAndResonanceJumpEverySample) {
    for (FilterMode mode :
         {FilterMode::LowPass, FilterMode::BandPass, FilterMode::HighPass, FilterMode::Notch}) {
        SvFilter filter(kRate, mode);
        // Separate generators, so the input does not depend on how many draws the controls take.
        Noise input(7), control(11);
        double peak = 0.0;
        for (int i = 0; i < 96000; ++i) {
            // Jumps between 5 Hz and values that can exceed the 24 kHz Nyquist limit; Q likewise
            // jumps between 100 and 0.
            filter.setCutoff(control.unit() < 0.5 ? 5.0 : 30000.0 * control.unit());
            filter.setQ(control.unit() < 0.5 ? 100.0 : 0.0);
            const double y = filter.process(input.next());
            // Checked before the maximum, because std::max(peak, y) keeps peak when y is NaN and
            // would hide it.
            ASSERT_TRUE(std::isfinite(y)) << i;
            peak = std::max(peak, std::abs(y));
        }
        EXPECT_LT(peak, 200.0);
    }
}

TEST(SvFilterStability, ImpulseResponseDiesAwayAtTheExtremes) {
    // The last two are just under the Nyquist limit and far beyond it.
    for (double hz : {10.0, 0.49 * kRate, 1e6}) {
        SvFilter filter(kRate, FilterMode::LowPass);
        filter.setCutoff(hz);
        filter.setQ(40.0);
        // At 10 Hz and Q 40 the ring's time constant is about 1.3 s.
        double early = 0.0, late = 0.0;
        for (int i = 0; i < 12 * static_cast<int>(kRate); ++i) {
            const double y = filter.process(i == 0 ? 1.0 : 0.0);
            ASSERT_TRUE(std::isfinite(y));
            if (i < kRate) {
                early = std::max(early, std::abs(y));
            } else if (i >= 10 * kRate) {
                late = std::max(late, std::abs(y));
            }
        }
        // After 10 s at 10 Hz about 7.9 time constants have passed, which leaves some 4e-4 of the
        // ring, under the 1e-3 allowed. The strict comparison also fails a filter that gives no
        // output at all.
        EXPECT_LT(late, early * 1e-3) << hz << " Hz";
    }
}

TEST(Biquad, HighPassBlocksDcAndPassesTheBand) {
    Biquad highPass(Biquad::highPass(kRate, 20.0, 0.7071));
    double y = 0.0;
    for (int i = 0; i < static_cast<int>(kRate); ++i) {
        y = highPass.process(1.0);
    }
    // y holds the last output, a full second after the step, when the 20 Hz filter has long
    // settled.
    EXPECT_NEAR(y, 0.0, 1e-6);
    // A new filter, so that the gain is not measured on top of the state the constant left behind.
    Biquad again(Biquad::highPass(kRate, 20.0, 0.7071));
    EXPECT_NEAR(steadyGainDb(again, 1000.0), 0.0, 0.02);
}

} // namespace
