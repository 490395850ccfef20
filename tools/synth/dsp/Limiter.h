// Look-ahead peak limiter for a whole stereo buffer. The gain curve is the
// running minimum of the gain each sample needs, held over the look-ahead,
// released exponentially and smoothed by a moving average of the look-ahead's
// length; that average can never exceed the need of any sample it covers, so the
// output stays under the ceiling without clipping and without gain steps.
#pragma once

#include <cstddef>
#include <vector>

namespace ev::synth {

struct LimiterReport {
    double maxReductionDb = 0.0; // deepest gain reduction applied
    size_t clamped = 0;          // samples the final safety clamp had to catch (0 when the curve works)
};

class Limiter {
public:
    // ceiling: linear peak level; lookahead and release in seconds.
    Limiter(double sampleRate, double ceiling, double lookahead, double release);

    LimiterReport process(std::vector<float>& left, std::vector<float>& right) const;

private:
    std::vector<double> neededGain(const std::vector<float>& left, const std::vector<float>& right) const;
    std::vector<double> heldAhead(const std::vector<double>& need) const;

    double ceiling;
    size_t window;
    double releaseCoefficient;
};

} // namespace ev::synth
