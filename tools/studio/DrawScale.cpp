// The divisor of the scene's drawing size, chosen from measured frame times.
#include "DrawScale.h"

#include <algorithm>

namespace ev::studio {

namespace {
constexpr double kBudget = 1.0 / DrawScale::kFramesPerSecond;
// Slower than this, a smaller size is taken at once; a size is picked when it is
// expected to take at most kFit of the budget.
constexpr double kTooSlow = 0.95 * kBudget;
constexpr double kFit = 0.85 * kBudget;
// A larger size is taken up only when it is expected to leave this much of the budget
// free, and once the current size has held for kHold seconds.
constexpr double kRoomy = 0.7 * kBudget;
constexpr double kHold = 1.5;
// A frame time measured longer ago than this says little about the machine now.
constexpr double kFresh = 10.0;
// Weight of the newest frame in the running mean.
constexpr double kNewest = 0.3;
// Two seeks this close, the last one this recent, make a scrub.
constexpr double kScrub = 0.5;
} // namespace

int DrawScale::extent(int full, int divisor) {
    return std::max(1, (full + divisor - 1) / divisor);
}

bool DrawScale::isDivisor(int divisor) {
    return std::find(kDivisors.begin(), kDivisors.end(), divisor) != kDivisors.end();
}

int DrawScale::indexOf(int divisor) {
    return static_cast<int>(std::find(kDivisors.begin(), kDivisors.end(), divisor) - kDivisors.begin());
}

void DrawScale::noteSeeks(unsigned jumps, double time, double wall) {
    if (jumps != jumpsSeen && time != timeSeen) {
        previousSeek = lastSeek;
        lastSeek = wall;
    }
    jumpsSeen = jumps;
    timeSeen = time;
}

bool DrawScale::scrubbing(double wall) const {
    return wall - lastSeek < kScrub && lastSeek - previousSeek < kScrub;
}

int DrawScale::next(bool playing, double wall) {
    if (!playing && !scrubbing(wall)) {
        return 1;
    }
    if (pinned) {
        return *pinned;
    }
    if (chosen == 0) {
        chosen = last; // what the times say of the frames so far (standing still, the full size)
        choose(wall);
        since = wall;
    }
    return chosen;
}

void DrawScale::frameTook(int divisor, double seconds, double wall) {
    Record& record = records[static_cast<size_t>(indexOf(divisor))];
    if (divisor != last) {
        last = divisor; // this frame made the targets anew: not a frame like the next ones
        record.frames = 0;
        return;
    }
    record.seconds = record.frames == 0 ? seconds : kNewest * seconds + (1.0 - kNewest) * record.seconds;
    record.wall = wall;
    ++record.frames;
    if (!pinned && chosen == divisor) {
        choose(wall);
    }
}

double DrawScale::expected(int divisor, double wall) const {
    const Record& own = records[static_cast<size_t>(indexOf(divisor))];
    if (own.frames > 0 && wall - own.wall < kFresh) {
        return own.seconds;
    }
    const Record& current = records[static_cast<size_t>(indexOf(chosen))];
    if (current.frames == 0) {
        return 0.0; // nothing is known: try it
    }
    const double ratio = static_cast<double>(chosen) / divisor;
    return current.seconds * ratio * ratio;
}

void DrawScale::choose(double wall) {
    const Record& current = records[static_cast<size_t>(indexOf(chosen))];
    if (current.frames == 0) {
        return;
    }
    int pick = chosen;
    if (current.seconds > kTooSlow) {
        pick = kDivisors.back();
        for (int divisor : kDivisors) {
            if (divisor > chosen && expected(divisor, wall) <= kFit) {
                pick = divisor;
                break;
            }
        }
    } else if (current.seconds < kRoomy && wall - since >= kHold && current.frames >= 3) {
        for (int divisor : kDivisors) {
            if (divisor < chosen && expected(divisor, wall) <= kRoomy) {
                pick = divisor;
                break;
            }
        }
    }
    if (pick != chosen) {
        chosen = pick;
        since = wall;
    }
}

} // namespace ev::studio
