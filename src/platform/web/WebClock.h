// The live clock on the web. A browser starts sound late (after decoding, after a gesture)
// and plays it on the audio context's clock, which drifts from the page's: once the
// soundtrack plays, scene time is its position, so that picture and music stay in step;
// before that (or without sound) the wall clock since the scene started.
#pragma once

namespace ev::platform {

class WebClock {
public:
    // Scene time 0 is now; the soundtrack, when it starts, joins at the scene time then.
    static void anchor();
    // Seconds of scene time (0 before the anchor).
    static double sceneTime();
    // Whether the scene time is the sound's position.
    static bool followsSound();
    // The windowing clock as the desktop's: seconds since the page started, on the same
    // footing as the scene time once anchored.
    static double now();
};

} // namespace ev::platform
