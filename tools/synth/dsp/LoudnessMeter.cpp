// ITU-R BS.1770-4 loudness meter. The K-weighting filters are the standard's
// analogue prototypes re-sampled for any rate (shelf +4 dB above ~1.68 kHz, a
// high-pass near 38 Hz); at 48 kHz they reproduce the coefficient table of the standard.
#include "dsp/LoudnessMeter.h"

#include <cmath>
#include <limits>

namespace ev::synth {

namespace {
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;
constexpr double kPi = 3.141592653589793;
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;

double toLoudness(double meanSquare) {
    return -0.691 + 10.0 * std::log10(meanSquare);
}
} // namespace

LoudnessMeter::LoudnessMeter(double sampleRate) : rate(sampleRate) {}

// Both stages are bilinear transforms of the analogue prototypes with the
// cut-off pre-warped; the shelf's mid-band gain uses the published exponent
// that makes the 48 kHz result match the standard's table.
BiquadCoefficients LoudnessMeter::shelfStage(double sampleRate) {
    const double k = std::tan(kPi * kShelfHz / sampleRate);
    const double high = std::pow(10.0, kShelfGainDb / 20.0);
    const double band = std::pow(high, kShelfBandExponent);
    const double a0 = 1.0 + k / kShelfQ + k * k;
    return {(high + band * k / kShelfQ + k * k) / a0, 2.0 * (k * k - high) / a0,
            (high - band * k / kShelfQ + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
            (1.0 - k / kShelfQ + k * k) / a0};
}

// The standard's high-pass has the plain numerator 1, -2, 1 (no gain normalisation).
BiquadCoefficients LoudnessMeter::highPassStage(double sampleRate) {
    const double k = std::tan(kPi * kHighPassHz / sampleRate);
    const double a0 = 1.0 + k / kHighPassQ + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / kHighPassQ + k * k) / a0};
}

std::vector<double> LoudnessMeter::blockPowers(const float* left, const float* right, size_t frames) const {
    const size_t step = static_cast<size_t>(std::lround(0.1 * rate));
    std::vector<double> stepEnergy(frames / step, 0.0);
    const float* channels[2] = {left, right};
    for (const float* channel : channels) {
        Biquad shelf(shelfStage(rate));
        Biquad highPass(highPassStage(rate));
        for (size_t i = 0; i < stepEnergy.size() * step; ++i) {
            const double y = highPass.process(shelf.process(channel[i]));
            stepEnergy[i / step] += y * y;
        }
    }
    std::vector<double> powers;
    for (size_t j = 0; j + 4 <= stepEnergy.size(); ++j) {
        const double sum = stepEnergy[j] + stepEnergy[j + 1] + stepEnergy[j + 2] + stepEnergy[j + 3];
        powers.push_back(sum / static_cast<double>(4 * step));
    }
    return powers;
}

std::vector<double> LoudnessMeter::blocks(const float* left, const float* right, size_t frames) const {
    std::vector<double> result;
    for (double power : blockPowers(left, right, frames)) {
        result.push_back(toLoudness(power));
    }
    return result;
}

double LoudnessMeter::integrated(const float* left, const float* right, size_t frames) const {
    const std::vector<double> powers = blockPowers(left, right, frames);
    auto gatedMean = [&](double threshold) {
        double sum = 0.0;
        size_t count = 0;
        for (double power : powers) {
            if (power > 0.0 && toLoudness(power) > threshold) {
                sum += power;
                ++count;
            }
        }
        return count ? sum / static_cast<double>(count) : 0.0;
    };
    const double absolute = gatedMean(kAbsoluteGate);
    if (absolute <= 0.0) {
        return -std::numeric_limits<double>::infinity();
    }
    const double relative = gatedMean(toLoudness(absolute) + kRelativeGate);
    return toLoudness(relative);
}

} // namespace ev::synth
