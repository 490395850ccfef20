// The loudness meter that the soundtrack is normalised with, libebur128 as the
// synthesiser calls it (two channels in the default map, the rate, the gated
// integrated mode): its readings of signals whose loudness is published
// (BS.1770-4 and EBU Tech 3341), and no reading where there is nothing to gate.
#include "dsp/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using ev::synth::LoudnessMeter;

// A 1 kHz tone in segments of (seconds, dBFS), in the left channel or in both.
struct Signal {
    std::vector<float> left, right;
};

Signal tones(double rate, const std::vector<std::pair<double, double>>& segments, bool stereo) {
    Signal s;
    size_t i = 0;
    for (const auto& [seconds, db] : segments) {
        const double amplitude = std::pow(10.0, db / 20.0);
        for (size_t end = i + static_cast<size_t>(seconds * rate); i < end; ++i) {
            const float v = static_cast<float>(amplitude * std::sin(6.283185307179586 * 1000.0 * i / rate));
            s.left.push_back(v);
            s.right.push_back(stereo ? v : 0.0f);
        }
    }
    return s;
}

struct KnownCase {
    const char* name;
    double rate;
    std::vector<std::pair<double, double>> segments;
    bool stereo;
    double expectedLufs;
};

class LoudnessReading : public testing::TestWithParam<KnownCase> {};

TEST_P(LoudnessReading, MatchesThePublishedValue) {
    const KnownCase& c = GetParam();
    const Signal s = tones(c.rate, c.segments, c.stereo);
    const double lufs = LoudnessMeter(c.rate).integrated(s.left.data(), s.right.data(), s.left.size());
    EXPECT_NEAR(lufs, c.expectedLufs, 0.1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceSignals, LoudnessReading,
    testing::Values(
        // BS.1770-4: a 0 dBFS 1 kHz sine in one front channel reads -3.01 LKFS.
        KnownCase{"sine -20 dBFS, left only", 44100.0, {{5.0, -20.0}}, false, -23.01},
        KnownCase{"sine -20 dBFS, left only, 48k", 48000.0, {{5.0, -20.0}}, false, -23.01},
        // In both channels the powers add: 3 dB more.
        KnownCase{"sine -20 dBFS, both channels", 44100.0, {{5.0, -20.0}}, true, -20.0},
        // EBU Tech 3341 cases 1 and 2.
        KnownCase{"EBU 3341 #1", 44100.0, {{20.0, -23.0}}, true, -23.0},
        KnownCase{"EBU 3341 #2", 44100.0, {{20.0, -33.0}}, true, -33.0},
        // Case 3: the quiet ends fall under the relative gate.
        KnownCase{"EBU 3341 #3", 44100.0, {{10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}}, true, -23.0},
        // Case 4: -72 dBFS falls under the absolute gate as well.
        KnownCase{"EBU 3341 #4",
                  44100.0,
                  {{10.0, -72.0}, {10.0, -36.0}, {60.0, -23.0}, {10.0, -36.0}, {10.0, -72.0}},
                  true,
                  -23.0},
        // Case 5: the relative gate is set by the loud part and keeps the -26 dBFS parts.
        KnownCase{"EBU 3341 #5", 44100.0, {{20.0, -26.0}, {20.1, -20.0}, {20.0, -26.0}}, true, -23.0}),
    [](const testing::TestParamInfo<KnownCase>& info) { return "Case" + std::to_string(info.index); });

TEST(LoudnessMeter, SilenceAndTooShortSignalsHaveNoLoudness) {
    const std::vector<float> silence(44100 * 2, 0.0f);
    const LoudnessMeter meter(44100.0);
    EXPECT_EQ(meter.integrated(silence.data(), silence.data(), silence.size()),
              -std::numeric_limits<double>::infinity());
    const Signal brief = tones(44100.0, {{0.3, -10.0}}, true);
    EXPECT_EQ(meter.integrated(brief.left.data(), brief.right.data(), brief.left.size()),
              -std::numeric_limits<double>::infinity());
    const Signal quiet = tones(44100.0, {{3.0, -75.0}}, true); // under the absolute gate
    EXPECT_EQ(meter.integrated(quiet.left.data(), quiet.right.data(), quiet.left.size()),
              -std::numeric_limits<double>::infinity());
}

// Not a reading of silence (-infinity) but no reading at all, so the soundtrack
// can tell a meter it cannot use from a mix with nothing in it.
TEST(LoudnessMeter, RatesItCannotMeasureAtGiveNoNumber) {
    const Signal s = tones(44100.0, {{1.0, -20.0}}, true);
    for (double rate : {0.0, 8.0, -44100.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(LoudnessMeter(rate).integrated(s.left.data(), s.right.data(), s.left.size())))
            << rate << " Hz";
    }
}

} // namespace
