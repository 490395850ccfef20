// The grid of fixed steps that every offline run of a scene shares. Step k lies at
// origin + k / fps, computed from k and never accumulated, so that a capture, a
// segment of it rendered elsewhere and a seek in an interactive viewer all land on
// exactly the same scene times.
#pragma once

namespace ev::app {

class StepGrid {
public:
    explicit StepGrid(double fps = 30.0, double origin = 0.0) : rate(fps), start(origin) {}

    double fps() const { return rate; }
    double origin() const { return start; }
    double timeOf(long step) const { return start + static_cast<double>(step) / rate; }

    // The first step at or after `time`, and the last step at or before it. Decimal times
    // such as 0.2 are not exact in binary (0.2 × 30 may come out a hair above 6), so a time
    // within a millionth of a step of one counts as on it.
    long stepAtOrAfter(double time) const;
    long stepAtOrBefore(double time) const;

private:
    double rate;
    double start;
};

} // namespace ev::app
