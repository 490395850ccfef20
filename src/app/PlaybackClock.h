// Where a playing scene should stand: a scene time that follows a wall clock at a
// speed factor and stands still while paused. A viewer turns it into fixed steps
// with SceneHost::seek, which catches up step by step and draws only the latest.
//
//     app::PlaybackClock playback;               // paused at scene time 0
//     playback.play(wallSeconds());
//     host.seek(playback.timeAt(wallSeconds())); // every frame
#pragma once

namespace ev::app {

class PlaybackClock {
public:
    explicit PlaybackClock(double sceneTime = 0.0) : anchorTime(sceneTime) {}

    // The scene time at wall-clock time `wall`.
    double timeAt(double wall) const;
    bool isPlaying() const { return playing; }
    double getSpeed() const { return speed; }

    // Each of these takes effect at `wall`; the scene time then is kept.
    void play(double wall);
    void pause(double wall);
    void setSpeed(double factor, double wall);
    // Stands at `sceneTime` (playing on from there if playing).
    void jumpTo(double sceneTime, double wall);

private:
    double anchorTime;       // scene time at anchorWall
    double anchorWall = 0.0; // where the wall clock stood at the last change
    double speed = 1.0;
    bool playing = false;
};

} // namespace ev::app
