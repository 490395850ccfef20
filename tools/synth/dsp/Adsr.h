// Attack-decay-sustain-release envelope with exponential segments, the shape of
// an analogue envelope generator: each segment runs towards a target a little
// past its end point and stops exactly there, so the attack reaches 1 at the
// attack time and the release reaches exactly 0 at the release time.
#pragma once

namespace ev::synth {

struct AdsrParams {
    double attack = 0.005; // seconds from 0 to 1
    double decay = 0.2;    // seconds for a fall over the full range (1 to 0)
    double sustain = 0.7;  // level held while the gate is on
    double release = 0.3;  // seconds for a fall over the full range
};

class Adsr {
public:
    enum class Stage { Idle, Attack, Decay, Sustain, Release };

    Adsr(double sampleRate, const AdsrParams& params);

    void gateOn();
    // Starts the release from wherever the envelope is, so there is no jump.
    void gateOff();
    double next();

    Stage stage() const { return current; }
    bool finished() const { return current == Stage::Idle; }
    double value() const { return level; }

private:
    struct Segment {
        double coefficient = 0.0;
        double base = 0.0;
    };
    static Segment segment(double seconds, double sampleRate, double from, double to, double overshoot);

    AdsrParams params;
    Segment attack, decay, release;
    Stage current = Stage::Idle;
    double level = 0.0;
};

} // namespace ev::synth
