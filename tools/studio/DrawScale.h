// How much smaller than the view the studio draws the scene while it moves. On a
// software renderer a frame costs about its pixels, so playing or scrubbing draws
// at a whole fraction of the view's size per axis (1, 1/2, 1/3 or 1/4: four sizes, so
// that the size-dependent targets are rarely made anew) picked from the measured
// frame times to hold a frame rate, and stretched to the view; standing still, it
// draws the full size, the capture's frame. Changing the size costs a frame of its
// own, so it changes with hysteresis: down as soon as the frames are too slow, up
// only when the larger size is expected to fit with room to spare and the current
// one has held for a while. A pinned divisor is used while moving whatever the times.
#pragma once

#include <array>
#include <optional>

namespace ev::studio {

class DrawScale {
public:
    static constexpr std::array<int, 4> kDivisors = {1, 2, 3, 4};
    // The frame rate to hold while moving.
    static constexpr double kFramesPerSecond = 12.0;

    // The transport at this frame's instant `wall` (seconds): seeks to new times in quick
    // succession while paused are a scrub (a drag along the timeline, a held arrow key).
    void noteSeeks(unsigned jumps, double time, double wall);
    // The divisor of the next frame: 1 standing still, else the pinned one or the measured
    // choice; playing or scrubbing is moving.
    int next(bool playing, double wall);
    // The frame just shown was drawn with `divisor` and took `seconds` (its instant `wall`).
    void frameTook(int divisor, double seconds, double wall);

    // Pins the divisor used while moving (one of kDivisors), or lets the times choose again.
    void pin(std::optional<int> divisor) { pinned = divisor; }
    std::optional<int> getPinned() const { return pinned; }
    // The divisor measured choice stands at (what moving frames use unless pinned).
    int getChosen() const { return chosen; }

    // A side drawn at 1 / divisor of `full` pixels, rounded up, never 0.
    static int extent(int full, int divisor);
    // Whether `divisor` is one of kDivisors.
    static bool isDivisor(int divisor);

private:
    struct Record {
        double seconds = 0.0; // a running mean of the frame time at this divisor
        double wall = -1e9;   // when it was last measured
        int frames = 0;       // frames counted since the divisor was last taken up
    };
    static int indexOf(int divisor);
    // The frame time expected at `divisor`: its own recent record, else the current one's
    // scaled by the pixels (which overstates a larger size: fixed costs do not grow).
    double expected(int divisor, double wall) const;
    void choose(double wall);

    bool scrubbing(double wall) const;

    std::array<Record, kDivisors.size()> records{};
    std::optional<int> pinned;
    int chosen = 0;     // 0: nothing measured yet while moving
    int last = 1;       // the divisor of the last frame drawn
    double since = 0.0; // when `chosen` was taken up
    unsigned jumpsSeen = 0;
    double timeSeen = 0.0;
    double lastSeek = -1e9;     // when the time was last moved by a seek
    double previousSeek = -1e9; // and the time before
};

} // namespace ev::studio
