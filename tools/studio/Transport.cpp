// Play, pause, seeks, loop region and speed on the scene clock.
#include "Transport.h"

#include <algorithm>
#include <cmath>

namespace ev::studio {

// Wraps the playback clock with limits, a loop and a jump count. beginFrame must come first in a
// frame: it stores the wall instant that the other calls pass to the clock. Jumps also set
// current, so time() is right at once.
Transport::Transport(const TimelineMarks& marks, double start, bool playing, double wall)
    : marks(marks), clock(std::clamp(start, 0.0, marks.getLength())), wall(wall),
      current(clock.timeAt(wall)) {
    if (playing) {
        clock.play(wall);
    }
}

void Transport::beginFrame(double now) {
    wall = now;
    current = clock.timeAt(wall);
    // Only playing wraps; a paused time may stand at or past the loop's end.
    if (isPlaying() && hasLoop() && current >= *loopOut) {
        jumpTo(*loopIn);
    } else if (current >= marks.getLength()) {
        clock.jumpTo(marks.getLength(), wall);
        clock.pause(wall);
        current = marks.getLength();
    }
}

void Transport::follow(double time) {
    clock.jumpTo(time, wall);
    current = time;
}

void Transport::togglePlay() {
    isPlaying() ? pause() : play();
}

void Transport::play() {
    if (current >= marks.getLength()) {
        jumpTo(0.0); // playing from the end starts over
    }
    clock.play(wall);
    ++jumps; // the music starts from here
}

void Transport::pause() {
    clock.pause(wall);
    current = clock.timeAt(wall);
}

void Transport::setSpeed(double factor) {
    clock.setSpeed(factor, wall);
    ++jumps;
}

void Transport::seek(double time) {
    jumpTo(std::clamp(time, 0.0, marks.getLength()));
}

void Transport::nextFrame() {
    // The small nudge absorbs rounding: at 0.1 s the quotient may fall just under 3, and without
    // it the step would land on frame 3 again instead of 4.
    seek((std::floor(current / kFrameSeconds + 1e-6) + 1.0) * kFrameSeconds);
}

void Transport::previousFrame() {
    seek((std::ceil(current / kFrameSeconds - 1e-6) - 1.0) * kFrameSeconds);
}

void Transport::jumpTo(double time) {
    clock.jumpTo(time, wall);
    current = time;
    ++jumps;
}

} // namespace ev::studio
