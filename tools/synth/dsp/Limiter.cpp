// Look-ahead peak limiter: hold-ahead minimum, exponential release, moving average.
#include "dsp/Limiter.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace ev::synth {

Limiter::Limiter(double sampleRate, double ceilingLevel, double lookahead, double release)
    : ceiling(ceilingLevel), window(std::max<size_t>(1, static_cast<size_t>(lookahead * sampleRate))),
      releaseCoefficient(std::exp(-1.0 / std::max(release * sampleRate, 1.0))) {}

std::vector<double> Limiter::neededGain(const std::vector<float>& left,
                                        const std::vector<float>& right) const {
    std::vector<double> need(left.size(), 1.0);
    for (size_t i = 0; i < need.size(); ++i) {
        const double peak = std::max(std::abs(left[i]), std::abs(right[i]));
        if (peak > ceiling) {
            need[i] = ceiling / peak;
        }
    }
    return need;
}

// held[n] = min(need[n .. n + window - 1]), by a monotonic queue in one pass.
std::vector<double> Limiter::heldAhead(const std::vector<double>& need) const {
    const size_t n = need.size();
    std::vector<double> held(n, 1.0);
    std::deque<size_t> queue;
    for (size_t i = n; i-- > 0;) {
        while (!queue.empty() && need[queue.back()] >= need[i]) {
            queue.pop_back();
        }
        queue.push_back(i);
        while (queue.front() >= i + window) {
            queue.pop_front();
        }
        held[i] = need[queue.front()];
    }
    return held;
}

LimiterReport Limiter::process(std::vector<float>& left, std::vector<float>& right) const {
    LimiterReport report;
    if (left.empty()) {
        return report;
    }
    const std::vector<double> held = heldAhead(neededGain(left, right));

    // Release towards unity, never above the held need; then average over the window.
    std::vector<double> released(held.size());
    double state = held[0];
    for (size_t i = 0; i < held.size(); ++i) {
        state = std::min(held[i], 1.0 - (1.0 - state) * releaseCoefficient);
        released[i] = state;
    }
    double sum = static_cast<double>(window - 1) * held[0];
    for (size_t i = 0; i < released.size(); ++i) {
        sum += released[i];
        const double gain = sum / static_cast<double>(window);
        // Drop the oldest value of the window before the next sample.
        sum -= (i + 1 >= window) ? released[i + 1 - window] : held[0];
        report.maxReductionDb = std::min(report.maxReductionDb, 20.0 * std::log10(std::max(gain, 1e-9)));
        float* samples[2] = {&left[i], &right[i]};
        for (float* s : samples) {
            double y = *s * gain;
            if (std::abs(y) > ceiling) {
                // Rounding in the running sum can leave a hair over the ceiling; anything more is a fault.
                if (std::abs(y) > ceiling * (1.0 + 1e-6)) {
                    ++report.clamped;
                }
                y = std::copysign(ceiling, y);
            }
            *s = static_cast<float>(y);
        }
    }
    return report;
}

} // namespace ev::synth
