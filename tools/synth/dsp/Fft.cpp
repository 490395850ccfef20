// Iterative radix-2 Cooley-Tukey FFT.
#include "dsp/Fft.h"

#include <cmath>
#include <utility>

namespace ev::synth {

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

void Fft::transform(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -kTwoPi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

std::vector<double> Fft::magnitudes(const float* samples, size_t available, size_t first, size_t size) {
    std::vector<std::complex<double>> data(size);
    for (size_t i = 0; i < size; ++i) {
        const double window =
            0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(size));
        const size_t index = first + i;
        data[i] = index < available ? samples[index] * window : 0.0;
    }
    transform(data);
    std::vector<double> result(size / 2 + 1);
    for (size_t i = 0; i < result.size(); ++i) {
        result[i] = std::abs(data[i]);
    }
    return result;
}

} // namespace ev::synth
