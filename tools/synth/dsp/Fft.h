// In-place radix-2 fast Fourier transform (Cooley-Tukey, iterative) and a
// Hann-windowed magnitude spectrum, for analysing rendered audio.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace ev::synth {

class Fft {
public:
    // Transforms `data` in place; its size must be a power of two.
    static void transform(std::vector<std::complex<double>>& data);

    // Magnitudes of bins 0 .. size/2 of `size` samples starting at `first`
    // (samples past the end count as zero), Hann-windowed; size is a power of two.
    static std::vector<double> magnitudes(const float* samples, size_t available, size_t first, size_t size);
};

} // namespace ev::synth
