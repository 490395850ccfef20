// Second-order IIR section (transposed direct form II); the high-pass design is
// from R. Bristow-Johnson's "Cookbook formulae for audio EQ biquad filter coefficients".
#pragma once

namespace ev::synth {

struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0; // numerator
    double a1 = 0.0, a2 = 0.0;           // denominator, a0 normalised to 1
};

class Biquad {
public:
    Biquad() = default;
    explicit Biquad(const BiquadCoefficients& c) : c(c) {}

    static BiquadCoefficients highPass(double sampleRate, double hz, double q);

    const BiquadCoefficients& coefficients() const { return c; }
    void reset() { z1 = z2 = 0.0; }
    double process(double x) {
        const double y = c.b0 * x + z1;
        z1 = c.b1 * x - c.a1 * y + z2;
        z2 = c.b2 * x - c.a2 * y;
        return y;
    }

private:
    BiquadCoefficients c;
    double z1 = 0.0, z2 = 0.0;
};

} // namespace ev::synth
