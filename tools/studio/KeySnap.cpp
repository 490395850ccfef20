// Where a dragged key lands.
#include "KeySnap.h"

#include "TimelineMarks.h"

#include <cmath>

namespace ev::studio {

// Picks the time a dragged key lands on by comparing distances in screen pixels, so that the pull
// of a beat feels the same at every zoom.
KeySnap::KeySnap(const TimelineMarks& marks, double frameSeconds)
    : marks(marks), frameSeconds(frameSeconds) {}

double KeySnap::unsnapped(double time) {
    return std::round(time * 1e6) / 1e6;
}

double KeySnap::snap(double time, double pixelsPerSecond) const {
    const double spb = marks.getSecondsPerBeat();
    const double first = marks.beatTime(0);
    const double beat = marks.beatTime(std::lround((time - first) / spb));
    const double halves = std::round((time - first) / (spb * 0.5));
    const double half = first + halves * spb * 0.5;
    const double toBeat = std::abs(time - beat) * pixelsPerSecond;
    const double toHalf = std::abs(time - half) * pixelsPerSecond;
    // Every second half beat is also a beat; the tolerance lets the beat win that tie despite
    // rounding. With beats each 0.5 s from 0, at 100 pixels per second, 1.27 is 23 pixels from
    // beat 1.5 but 2 from half beat 1.25, so it lands on 1.25.
    if (toBeat <= kReachPixels && toBeat <= toHalf + 1e-9) {
        return unsnapped(beat);
    }
    if (toHalf <= kReachPixels) {
        return unsnapped(half);
    }
    return unsnapped(std::round(time / frameSeconds) * frameSeconds);
}

} // namespace ev::studio
