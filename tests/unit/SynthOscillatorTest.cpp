// The synthesiser's oscillators: pitch, and how much the band-limited saw aliases.
#include "dsp/Fft.h"
#include "dsp/Oscillator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using ev::synth::Fft;
using ev::synth::Oscillator;
using ev::synth::Waveform;

// Renders raw oscillator samples and judges them by their spectrum. The pitch tests take the
// strongest bin as the fundamental and compare it with the requested frequency; the aliasing tests
// compare how much energy lies away from the harmonics. Both go through render, which builds a new
// oscillator per call, so no phase carries over between cases. Bin k stands for k * kRate / kSize
// Hz, about 0.67 Hz per bin.
constexpr double kRate = 44100.0;
constexpr size_t kSize = 65536;

std::vector<float> render(Waveform waveform, double hz, size_t count = kSize) {
    Oscillator osc(kRate, waveform);
    osc.setFrequency(hz);
    std::vector<float> out(count);
    for (float& s : out) {
        s = static_cast<float>(osc.next());
    }
    return out;
}

// Frequency of the strongest spectral peak, refined by a parabola through the log magnitudes.
double peakFrequency(const std::vector<float>& signal) {
    const std::vector<double> m = Fft::magnitudes(signal.data(), signal.size(), 0, kSize);
    size_t best = 1;
    // Leaving out the first and last bins keeps best - 1 and best + 1 inside the spectrum for the
    // fit below.
    for (size_t k = 1; k + 1 < m.size(); ++k) {
        if (m[k] > m[best]) {
            best = k;
        }
    }
    const double a = std::log(m[best - 1]), b = std::log(m[best]), c = std::log(m[best + 1]);
    // The offset leans towards the louder neighbour: logs of 1, 3 and 2 give 0.5 * -1 / -3, or
    // 0.17 of a bin upwards.
    const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (static_cast<double>(best) + offset) * kRate / kSize;
}

struct PitchCase {
    Waveform waveform;
    double hz;
};

class OscillatorPitch : public testing::TestWithParam<PitchCase> {};

std::string pitchCaseName(const testing::TestParamInfo<PitchCase>& info) {
    // Indexed by the enum's numeric value, so the order must match Waveform's declaration.
    static const char* names[] = {"Sine", "Saw", "Pulse", "Triangle", "NaiveSaw"};
    return std::string(names[static_cast<int>(info.param.waveform)]) +
           std::to_string(static_cast<int>(info.param.hz));
}

TEST_P(OscillatorPitch, FundamentalIsAtTheSetFrequency) {
    const auto [waveform, hz] = GetParam();
    const std::vector<float> signal = render(waveform, hz);
    // The floor of 0.3 Hz is less than half a bin, so low notes depend on the parabola; at 3520 Hz
    // the tolerance is 3.52 Hz.
    EXPECT_NEAR(peakFrequency(signal), hz, std::max(0.3, hz * 0.001));
    float peak = 0.0f;
    double sum = 0.0;
    for (float s : signal) {
        peak = std::max(peak, std::abs(s));
        sum += s;
    }
    EXPECT_GT(peak, 0.8f);
    EXPECT_LT(peak, 1.3f);
    EXPECT_LT(std::abs(sum / static_cast<double>(signal.size())), 0.01); // centred on zero
}

INSTANTIATE_TEST_SUITE_P(Waveforms, OscillatorPitch,
                         testing::Values(PitchCase{Waveform::Sine, 55.0}, PitchCase{Waveform::Sine, 3520.0},
                                         PitchCase{Waveform::Saw, 55.0}, PitchCase{Waveform::Saw, 440.0},
                                         PitchCase{Waveform::Saw, 3520.0}, PitchCase{Waveform::Pulse, 110.0},
                                         PitchCase{Waveform::Pulse, 2093.0},
                                         PitchCase{Waveform::Triangle, 55.0},
                                         PitchCase{Waveform::Triangle, 220.0},
                                         PitchCase{Waveform::Triangle, 1760.0}),
                         pitchCaseName);

// Share of the energy that lies away from the harmonics of f0: what folded back from above Nyquist.
double aliasShareDb(Waveform waveform, double f0) {
    const std::vector<float> signal = render(waveform, f0);
    const std::vector<double> m = Fft::magnitudes(signal.data(), signal.size(), 0, kSize);
    double total = 0.0, alias = 0.0;
    for (size_t k = 2; k < m.size(); ++k) {
        const double hz = static_cast<double>(k) * kRate / kSize;
        // A partial of 3001 Hz at 24008 Hz folds to 20092 Hz; the nearest harmonic is 21007 Hz,
        // 915 Hz away, so it counts as alias.
        const double harmonic = std::round(hz / f0) * f0;
        total += m[k] * m[k];
        if (std::abs(hz - harmonic) > 6.0 * kRate / kSize) {
            alias += m[k] * m[k];
        }
    }
    return 10.0 * std::log10(alias / total);
}

TEST(OscillatorAliasing, BandLimitedSawFoldsBackFarLessThanTheNaiveOne) {
    // None of these divides the sample rate. With 4410 Hz, folded partials would land on true
    // harmonics and go uncounted.
    for (double f0 : {1501.0, 3001.0, 5003.0}) {
        const double blep = aliasShareDb(Waveform::Saw, f0);
        const double naive = aliasShareDb(Waveform::NaiveSaw, f0);
        EXPECT_LT(blep, naive - 10.0) << f0 << " Hz";
        EXPECT_LT(blep, -22.0) << f0 << " Hz";
    }
}

TEST(OscillatorAliasing, PulseIsBandLimitedToo) {
    EXPECT_LT(aliasShareDb(Waveform::Pulse, 3001.0), -28.0);
}

} // namespace
