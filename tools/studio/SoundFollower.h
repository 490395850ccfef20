// Keeps the soundtrack and the picture in step: silent while paused and at any speed
// but 1×, playing from the picture's time after every seek. While it plays, the music
// is the clock: an audio device runs on its own crystal (or, starved of the CPU by a
// slow frame, falls behind), so the picture takes its time from the sound's position
// at every frame rather than from the wall clock, and never steps back (it waits for
// a sound that lags). A sound far behind that has stopped moving (a stalled device), or
// far ahead (one that plays faster than real time), is moved to the picture's time
// instead, and the wall clock leads.
#pragma once

#include "audio/SoundEngine.h"

#include <string>

namespace ev::studio {

class Transport;

class SoundFollower {
public:
    // More than this apart, a music that stalled or runs ahead is moved to the picture's time.
    static constexpr double kDriftSeconds = 0.5;

    // Starts the file paused on `engine` (which may be null: no sound device).
    SoundFollower(audio::SoundEngine* engine, const std::string& path);

    // Once per frame, after the transport's changes of the frame: moves the music or the picture.
    void follow(Transport& transport);
    bool hasSound() const { return sound != 0; }
    // Seconds of sound, 0 without any.
    double getLength() const;
    // Where the music stands now (seconds into the file); 0 without any.
    double getPosition() const;

private:
    audio::SoundEngine* engine;
    audio::SoundId sound = 0;
    unsigned jumpsSeen = 0;
    double shown = 0.0; // the picture's time at the last frame the music played through
    double heard = 0.0; // the music's position then
};

} // namespace ev::studio
