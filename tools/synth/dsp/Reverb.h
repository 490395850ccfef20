// Reverb as an eight-line feedback delay network (J.-M. Jot & A. Chaigne,
// "Digital delay networks for designing artificial reverberators", 1991): a
// Householder feedback matrix, per-line gains set from the wanted decay time and
// a low-pass in each line so that highs die first; Schroeder all-pass diffusers
// in front thicken the early echoes.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace ev::synth {

class Reverb {
public:
    // decaySeconds: time for a 60 dB fall (RT60) at low frequencies.
    Reverb(double sampleRate, double decaySeconds, double dampingHz, double preDelaySeconds);

    // Returns only the reverberation (no dry signal).
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    static constexpr size_t kLines = 8;
    static constexpr size_t kDiffusers = 4;

    struct Line {
        std::vector<float> buffer;
        size_t position = 0;
        float read() const { return buffer[position]; }
        void write(float value) {
            buffer[position] = value;
            position = (position + 1) % buffer.size();
        }
    };

    double diffuse(double input);

    Line preDelay;
    std::array<Line, kDiffusers> diffusers;
    std::array<Line, kLines> lines;
    std::array<double, kLines> gains{};
    std::array<double, kLines> lowStates{};
    double damping;
};

} // namespace ev::synth
