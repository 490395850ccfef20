// Two-pole state-variable filter in the trapezoidal (zero-delay feedback) form
// of A. Simper, "Linear Trapezoidal Integrated State Variable Filter" (2013) and
// V. Zavalishin, "The Art of VA Filter Design": unconditionally stable for any
// cut-off below Nyquist and any positive damping, even when both change every sample.
#pragma once

namespace ev::synth {

enum class FilterMode { LowPass, BandPass, HighPass, Notch };

class SvFilter {
public:
    SvFilter(double sampleRate, FilterMode mode);

    // Clamped to [10 Hz, 0.49 · sample rate].
    void setCutoff(double hz);
    // Quality factor, clamped to [0.5, 40]; 0.707 is maximally flat.
    void setQ(double q);
    void setMode(FilterMode m) { mode = m; }
    void reset();

    double process(double input);

private:
    void updateCoefficients();

    double rate;
    FilterMode mode;
    double cutoff = 1000.0;
    double damping = 1.4142135623730951;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
};

} // namespace ev::synth
