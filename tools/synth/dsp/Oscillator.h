// Phase-accumulator oscillator with band-limited saw and pulse waves: the
// discontinuities are smoothed with polynomial band-limited steps (polyBLEP,
// Välimäki & Huovilainen, "Antialiasing Oscillators in Subtractive Synthesis", 2007).
#pragma once

namespace ev::synth {

enum class Waveform { Sine, Saw, Pulse, Triangle, NaiveSaw };

class Oscillator {
public:
    Oscillator(double sampleRate, Waveform waveform, double startPhase = 0.0);

    void setFrequency(double hz);
    // Fraction of the period spent high, for the pulse and triangle waves.
    void setPulseWidth(double width);
    double frequency() const { return increment * rate; }

    // One sample in [-1, 1] (the triangle may overshoot by the leak), then advances the phase.
    double next();

private:
    static double polyBlep(double t, double dt);
    double pulse() const;

    double rate;
    Waveform waveform;
    double phase;
    double increment = 0.0;
    double width = 0.5;
    double integrator = 0.0;
};

} // namespace ev::synth
