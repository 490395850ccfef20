// Hann-windowed magnitude spectrum of a stretch of rendered audio, for analysing
// it; the transform itself is FFTW's real-input DFT.
#pragma once

#include <cstddef>
#include <vector>

namespace ev::synth {

class Fft {
public:
    // Magnitudes of bins 0 .. size/2 of `size` samples starting at `first`
    // (samples past the end count as zero), Hann-windowed; unnormalised, so a
    // full-scale sine centred on a bin reads about size/4. Any size above 1 works;
    // FFTW is fastest for products of small primes.
    static std::vector<double> magnitudes(const float* samples, size_t available, size_t first, size_t size);
};

} // namespace ev::synth
