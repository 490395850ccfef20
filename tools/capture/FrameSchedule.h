// Which simulation steps a capture writes. The scene is stepped from 0 at a fixed
// rate (step k is scene time k / fps, whether written or not, because some light
// fades multiply once per frame); a range writes every step in [from, to), a list
// of moments writes the first step at or after each moment.
#pragma once

#include "app/StepGrid.h"

#include <string>
#include <vector>

namespace ev::capture {

class FrameSchedule {
public:
    static FrameSchedule range(int fps, double from, double to);
    static FrameSchedule moments(int fps, const std::vector<double>& seconds);

    int fps() const { return rate; }
    // The steps from scene time 0 that every capture at this rate shares.
    const app::StepGrid& grid() const { return stepGrid; }
    double timeOf(long step) const { return stepGrid.timeOf(step); }
    // The step at or just after `seconds` (a moment within a millionth of a frame counts as on it).
    long stepAt(double seconds) const { return stepGrid.stepAtOrAfter(seconds); }

    // Steps 0 to lastStep() are simulated; -1 when nothing is written.
    long lastStep() const { return steps.empty() ? -1 : steps.back(); }
    const std::vector<long>& writtenSteps() const { return steps; }
    long frameCount() const { return static_cast<long>(steps.size()); }
    bool writes(long step) const;

    // For moments: the names "<T with three decimals>" of the moments shown by `step`.
    std::vector<std::string> momentNames(long step) const;

private:
    explicit FrameSchedule(int fps) : rate(fps), stepGrid(fps) {}

    int rate;
    app::StepGrid stepGrid;
    std::vector<long> steps; // ascending, unique
    std::vector<std::pair<long, std::string>> names;
};

} // namespace ev::capture
