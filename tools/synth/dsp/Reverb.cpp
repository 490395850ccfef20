// Feedback delay network reverb (Jot & Chaigne 1991) with Schroeder all-pass diffusion.
#include "dsp/Reverb.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

namespace {
// Mutually prime lengths in samples at 44.1 kHz: 32-60 ms for the network, a few ms for the diffusers.
constexpr std::array<int, 8> kLineLengths = {1427, 1601, 1777, 1949, 2129, 2311, 2477, 2663};
constexpr std::array<int, 4> kDiffuserLengths = {113, 167, 239, 331};
constexpr double kDiffusion = 0.62;
// Which lines feed the left and right outputs, and with what sign, so that the two sides decorrelate.
constexpr std::array<double, 8> kLeftTaps = {1, -1, 1, -1, 1, -1, 1, -1};
constexpr std::array<double, 8> kRightTaps = {1, 1, -1, -1, 1, 1, -1, -1};

size_t scaled(int length, double sampleRate) {
    return std::max<size_t>(1, static_cast<size_t>(std::lround(length * sampleRate / 44100.0)));
}
} // namespace

Reverb::Reverb(double sampleRate, double decaySeconds, double dampingHz, double preDelaySeconds)
    : damping(1.0 - std::exp(-6.283185307179586 * dampingHz / sampleRate)) {
    preDelay.buffer.assign(std::max<size_t>(1, static_cast<size_t>(preDelaySeconds * sampleRate)), 0.0f);
    for (size_t i = 0; i < kDiffusers; ++i) {
        diffusers[i].buffer.assign(scaled(kDiffuserLengths[i], sampleRate), 0.0f);
    }
    for (size_t i = 0; i < kLines; ++i) {
        const size_t length = scaled(kLineLengths[i], sampleRate);
        lines[i].buffer.assign(length, 0.0f);
        // Each pass through a line of this length must lose its share of 60 dB over the decay time.
        gains[i] =
            std::pow(10.0, -3.0 * static_cast<double>(length) / (std::max(decaySeconds, 0.05) * sampleRate));
    }
}

double Reverb::diffuse(double input) {
    double signal = input;
    for (Line& d : diffusers) {
        const double delayed = d.read();
        const double output = delayed - kDiffusion * signal;
        d.write(static_cast<float>(signal + kDiffusion * output));
        signal = output;
    }
    return signal;
}

void Reverb::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const double delayedInput = preDelay.read();
    preDelay.write(0.5f * (inLeft + inRight));
    const double input = diffuse(delayedInput);

    std::array<double, kLines> outputs{};
    double sum = 0.0;
    double left = 0.0, right = 0.0;
    for (size_t i = 0; i < kLines; ++i) {
        outputs[i] = lines[i].read();
        left += kLeftTaps[i] * outputs[i];
        right += kRightTaps[i] * outputs[i];
        lowStates[i] += damping * (outputs[i] - lowStates[i]);
        outputs[i] = lowStates[i] * gains[i];
        sum += outputs[i];
    }
    // Householder reflection I - 2/N · 11ᵀ: lossless, and every line feeds every other.
    const double reflection = 2.0 * sum / static_cast<double>(kLines);
    for (size_t i = 0; i < kLines; ++i) {
        const double injected = (i % 2 == 0 ? input : -input);
        lines[i].write(static_cast<float>(outputs[i] - reflection + injected));
    }
    outLeft = static_cast<float>(left * 0.35);
    outRight = static_cast<float>(right * 0.35);
}

} // namespace ev::synth
