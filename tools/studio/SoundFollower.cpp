// The soundtrack and the picture kept in step, the music leading while it plays.
#include "SoundFollower.h"

#include "Transport.h"

#include <algorithm>
#include <cmath>

namespace ev::studio {

SoundFollower::SoundFollower(audio::SoundEngine* engine, const std::string& path) : engine(engine) {
    if (engine) {
        sound = engine->playTracked(path.c_str(), true);
    }
}

double SoundFollower::getLength() const {
    return sound ? engine->getPlayLength(sound) : 0.0;
}

double SoundFollower::getPosition() const {
    return sound ? engine->getPlayPosition(sound) : 0.0;
}

void SoundFollower::follow(Transport& transport) {
    if (!sound) {
        return;
    }
    const double time = transport.time();
    const bool audible = transport.isPlaying() && transport.getSpeed() == 1.0 && time < getLength();
    const bool jumped = transport.getJumps() != jumpsSeen;
    jumpsSeen = transport.getJumps();
    if (!audible) {
        if (!engine->isPaused(sound)) {
            engine->setPaused(sound, true);
        }
        return;
    }
    const double position = engine->getPlayPosition(sound);
    // Behind the wall clock the music is followed as long as it moves (a device starved by a
    // slow frame plays on late, and the picture waits for it); one that stood still since the
    // last frame has stalled, and one far ahead runs faster than real time.
    const bool stalled = time - position > kDriftSeconds && position <= heard;
    const bool runsAhead = position - time > kDriftSeconds;
    if (jumped || engine->isPaused(sound) || stalled || runsAhead) {
        engine->setPlayPosition(sound, time);
        engine->setPaused(sound, false);
        shown = heard = time;
        return;
    }
    heard = position;
    shown = std::max(shown, position);
    transport.follow(shown);
}

} // namespace ev::studio
