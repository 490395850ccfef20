// The timeline's beat grid, sections, cuts and set change.
#include "TimelineMarks.h"

#include "graphics/PerspectiveCamera.h"
#include "score/Score.h"

#include <algorithm>
#include <cmath>

namespace ev::studio {

namespace {
// Times closer than this are the same moment (decimal times are not exact in binary).
constexpr double kSameTime = 1e-6;
// Camera keys at most this far apart are a jump, not a move: a cut (the path's cuts are
// keys a millisecond apart, and one whip of ten milliseconds that reads as a cut on screen).
constexpr double kCutGap = 0.02;

template <typename Track> void addCutsOf(const Track& track, TimelineMarks& marks) {
    const auto& keys = track.getKeyframes();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (keys[i].time - keys[i - 1].time <= kCutGap) {
            marks.addCut(keys[i - 1].time);
        }
    }
}
} // namespace

TimelineMarks::TimelineMarks(double secondsPerBeat, double firstBeat, int beatsPerBar, double length)
    : secondsPerBeat(secondsPerBeat), firstBeat(firstBeat), beatsPerBar(beatsPerBar > 0 ? beatsPerBar : 4),
      length(length) {}

TimelineMarks TimelineMarks::forDemo(const synth::Score& score, const graphics::PerspectiveCamera& camera,
                                     double length) {
    TimelineMarks marks(score.secondsPerBeat, score.firstBeatSeconds, score.beatsPerBar, length);
    marks.updateCuts(camera);
    const double barSeconds = score.secondsPerBeat * score.beatsPerBar;
    for (const synth::Section& section : score.sections) {
        const double start = score.firstBeatSeconds + section.firstBar * barSeconds;
        marks.addSection({section.name, start, start + section.bars * barSeconds});
    }
    return marks;
}

void TimelineMarks::updateCuts(const graphics::PerspectiveCamera& camera) {
    cuts.clear();
    addCutsOf(*camera.getPositionAnimation(), *this);
    addCutsOf(*camera.getRotationAnimation(), *this);
}

void TimelineMarks::addCut(double time) {
    const bool known =
        std::any_of(cuts.begin(), cuts.end(), [time](double cut) { return std::abs(cut - time) <= kCutGap; });
    if (!known) {
        cuts.insert(std::upper_bound(cuts.begin(), cuts.end(), time), time);
    }
}

long TimelineMarks::firstBeatFrom(double from) const {
    return static_cast<long>(std::ceil((from - firstBeat) / secondsPerBeat - kSameTime));
}

double TimelineMarks::nextBeat(double time) const {
    long beat = static_cast<long>(std::floor((time - firstBeat) / secondsPerBeat + kSameTime)) + 1;
    return beatTime(beat);
}

double TimelineMarks::previousBeat(double time) const {
    long beat = static_cast<long>(std::ceil((time - firstBeat) / secondsPerBeat - kSameTime)) - 1;
    return beatTime(beat);
}

} // namespace ev::studio
