// Ping-pong delay: the input enters the left line; the left line's output feeds
// the right line and the right line's output returns, damped, to the left.
#include "dsp/PingPongDelay.h"

#include <algorithm>
#include <cmath>

namespace ev::synth {

PingPongDelay::PingPongDelay(double sampleRate, double delaySeconds, double fb, double dampingHz)
    : feedback(std::clamp(fb, 0.0, 0.95)),
      damping(1.0 - std::exp(-6.283185307179586 * dampingHz / sampleRate)) {
    const size_t length = std::max<size_t>(1, static_cast<size_t>(std::lround(delaySeconds * sampleRate)));
    lineLeft.assign(length, 0.0f);
    lineRight.assign(length, 0.0f);
}

void PingPongDelay::process(float inLeft, float inRight, float& outLeft, float& outRight) {
    const double delayedLeft = lineLeft[position];
    const double delayedRight = lineRight[position];
    lowLeft += damping * (delayedLeft - lowLeft);
    lowRight += damping * (delayedRight - lowRight);
    lineLeft[position] = static_cast<float>(0.5 * (inLeft + inRight) + feedback * lowRight);
    lineRight[position] = static_cast<float>(feedback * lowLeft);
    outLeft = static_cast<float>(delayedLeft);
    outRight = static_cast<float>(delayedRight);
    position = (position + 1) % lineLeft.size();
}

} // namespace ev::synth
