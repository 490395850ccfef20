// Which simulation steps a capture writes.
#include "FrameSchedule.h"

#include <algorithm>
#include <cstdio>

namespace ev::capture {

namespace {
std::string threeDecimals(double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}
} // namespace

FrameSchedule FrameSchedule::range(int fps, double from, double to) {
    FrameSchedule schedule(fps);
    const long first = std::max(0L, schedule.stepAt(from));
    const long end = schedule.stepAt(to);
    // `end` itself is left out, so ranges that meet at a time share no frame: at 30 fps, 1 to 2 s
    // writes steps 30 to 59. The schedule stays empty when `to` is not after `from`.
    for (long k = first; k < end; ++k) {
        schedule.steps.push_back(k);
    }
    return schedule;
}

FrameSchedule FrameSchedule::moments(int fps, const std::vector<double>& seconds) {
    FrameSchedule schedule(fps);
    for (double t : seconds) {
        const long k = std::max(0L, schedule.stepAt(t));
        schedule.steps.push_back(k);
        // Names are kept even when moments share a step: at 30 fps, 0.99 and 1.0 both fall on step
        // 30, which is written once but carries both names.
        schedule.names.emplace_back(k, threeDecimals(t));
    }
    // writes() searches by bisection and lastStep() takes the last element, so both rely on this
    // order.
    std::sort(schedule.steps.begin(), schedule.steps.end());
    schedule.steps.erase(std::unique(schedule.steps.begin(), schedule.steps.end()), schedule.steps.end());
    return schedule;
}

bool FrameSchedule::writes(long step) const {
    return std::binary_search(steps.begin(), steps.end(), step);
}

std::vector<std::string> FrameSchedule::momentNames(long step) const {
    std::vector<std::string> out;
    for (const auto& [k, name] : names) {
        if (k == step) {
            out.push_back(name);
        }
    }
    return out;
}

} // namespace ev::capture
