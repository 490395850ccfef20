// Where the studio stands on the timeline and how it moves: play and pause, seeks
// (by beat, by frame, to the ends, anywhere), a loop region that repeats and a
// speed factor. Times are scene seconds; the wall clock of the frame is handed in
// once per frame, so that everything done during a frame acts at the same instant.
#pragma once

#include "TimelineMarks.h"
#include "app/PlaybackClock.h"

#include <optional>

namespace ev::studio {

class Transport {
public:
    static constexpr double kFrameSeconds = 1.0 / 30.0; // the capture's step
    static constexpr double kSpeeds[] = {0.25, 0.5, 1.0, 2.0};

    Transport(const TimelineMarks& marks, double start, bool playing, double wall);

    // Moves the frame's instant to `wall`: the time advances (looping inside the loop
    // region, stopping at the end) and every change made until the next call acts here.
    void beginFrame(double wall);
    double time() const { return current; }
    bool isPlaying() const { return clock.isPlaying(); }
    double getSpeed() const { return clock.getSpeed(); }

    // Puts the time at `time` at this frame's instant, playing on from there, without counting
    // a jump: the picture following the music's own clock while the music plays.
    void follow(double time);

    void togglePlay();
    void play();
    void pause();
    void setSpeed(double factor);
    void seek(double time);
    void nextBeat() { seek(marks.nextBeat(current + 1e-9)); }
    void previousBeat() { seek(marks.previousBeat(current - 1e-9)); }
    void nextFrame();
    void previousFrame();
    void toStart() { seek(0.0); }
    void toEnd() { seek(marks.getLength()); }

    // The loop repeats from `in` once playing reaches `out`; it is active while in < out.
    void setLoopIn() { loopIn = current; }
    void setLoopOut() { loopOut = current; }
    void clearLoop() { loopIn.reset(), loopOut.reset(); }
    bool hasLoop() const { return loopIn && loopOut && *loopIn < *loopOut; }
    std::optional<double> getLoopIn() const { return loopIn; }
    std::optional<double> getLoopOut() const { return loopOut; }

    // Counts jumps (seeks and loop wraps): whoever follows the time continuously, like
    // the music, starts over from the new time when it changes.
    unsigned getJumps() const { return jumps; }

private:
    void jumpTo(double time);

    const TimelineMarks& marks;
    app::PlaybackClock clock;
    double wall;
    double current;
    std::optional<double> loopIn;
    std::optional<double> loopOut;
    unsigned jumps = 0;
};

} // namespace ev::studio
