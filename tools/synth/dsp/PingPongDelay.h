// Stereo echo whose repeats alternate between left and right, with a low-pass in
// the loop so that later repeats get darker, as on a tape or analogue delay.
#pragma once

#include <cstddef>
#include <vector>

namespace ev::synth {

class PingPongDelay {
public:
    // feedback: gain of each repeat relative to the one before, below 1.
    PingPongDelay(double sampleRate, double delaySeconds, double feedback, double dampingHz);

    // Returns only the echoes (no dry signal).
    void process(float inLeft, float inRight, float& outLeft, float& outRight);

private:
    std::vector<float> lineLeft, lineRight;
    size_t position = 0;
    double feedback;
    double damping;
    double lowLeft = 0.0, lowRight = 0.0;
};

} // namespace ev::synth
