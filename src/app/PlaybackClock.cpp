// A scene time that follows a wall clock at a speed factor, or stands still.
#include "app/PlaybackClock.h"

namespace ev::app {

double PlaybackClock::timeAt(double wall) const {
    return playing ? anchorTime + speed * (wall - anchorWall) : anchorTime;
}

void PlaybackClock::play(double wall) {
    jumpTo(timeAt(wall), wall);
    playing = true;
}

void PlaybackClock::pause(double wall) {
    jumpTo(timeAt(wall), wall);
    playing = false;
}

void PlaybackClock::setSpeed(double factor, double wall) {
    jumpTo(timeAt(wall), wall);
    speed = factor;
}

void PlaybackClock::jumpTo(double sceneTime, double wall) {
    anchorTime = sceneTime;
    anchorWall = wall;
}

} // namespace ev::app
