// The soundtrack kept in step with the transport.
#include "SoundFollower.h"

#include "Transport.h"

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

void SoundFollower::follow(const Transport& transport) {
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
    if (jumped || engine->isPaused(sound) ||
        std::abs(engine->getPlayPosition(sound) - time) > kDriftSeconds) {
        engine->setPlayPosition(sound, time);
        engine->setPaused(sound, false);
    }
}

} // namespace ev::studio
