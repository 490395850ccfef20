// Deterministic white noise (xorshift32): the same seed gives the same samples
// on every platform, so renders are repeatable byte for byte.
#pragma once

#include <cstdint>

namespace ev::synth {

class Noise {
public:
    explicit Noise(uint32_t seed);

    // Uniform in [-1, 1).
    double next();
    // Uniform in [0, 1).
    double unit();

private:
    uint32_t state;
};

} // namespace ev::synth
