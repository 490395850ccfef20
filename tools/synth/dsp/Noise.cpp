// Deterministic white noise (xorshift32, Marsaglia 2003).
#include "dsp/Noise.h"

namespace ev::synth {

// A zero state would stay zero forever; mix the seed so that small seeds differ well.
Noise::Noise(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
    if (state == 0) {
        state = 0x6D2B79F5u;
    }
}

double Noise::unit() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 4294967296.0;
}

double Noise::next() {
    return 2.0 * unit() - 1.0;
}

} // namespace ev::synth
