// Where a dragged key lands: on a beat or a half beat of the soundtrack when the pointer is
// within a few pixels of one, otherwise on a frame of the capture's clock; without snapping
// where the pointer is. Every time comes out rounded to the microsecond, which the picture
// cannot tell from the exact time and which keeps the path's source readable.
#pragma once

namespace ev::studio {

class TimelineMarks;

class KeySnap {
public:
    static constexpr double kReachPixels = 5.0;

    KeySnap(const TimelineMarks& marks, double frameSeconds);

    // `time` as the pointer gives it, at `pixelsPerSecond` of the timeline's scale.
    double snap(double time, double pixelsPerSecond) const;
    static double unsnapped(double time);

private:
    const TimelineMarks& marks;
    double frameSeconds;
};

} // namespace ev::studio
