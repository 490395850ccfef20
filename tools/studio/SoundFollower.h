// Keeps the soundtrack in step with the transport: silent while paused and at any
// speed but 1×, playing from the picture's time after every seek, and moved back
// into step should it drift (an audio device that stalled, say).
#pragma once

#include "audio/SoundEngine.h"

#include <string>

namespace ev::studio {

class Transport;

class SoundFollower {
public:
    // More than this apart, the music is moved to the picture's time.
    static constexpr double kDriftSeconds = 0.5;

    // Starts the file paused on `engine` (which may be null: no sound device).
    SoundFollower(audio::SoundEngine* engine, const std::string& path);

    void follow(const Transport& transport);
    bool hasSound() const { return sound != 0; }
    // Seconds of sound, 0 without any.
    double getLength() const;

private:
    audio::SoundEngine* engine;
    audio::SoundId sound = 0;
    unsigned jumpsSeen = 0;
};

} // namespace ev::studio
