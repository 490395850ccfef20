// The live clock on the web: the soundtrack's position once it plays, else the wall clock.
#include "platform/web/WebClock.h"

extern "C" {
double ev_web_clock_sound();
double ev_web_clock_wall();
double ev_web_clock_anchor();
}

namespace ev::platform {

namespace {
double origin = -1.0;    // wall clock at scene time 0; negative before the anchor
double pageStart = -1.0; // wall clock at the first reading
} // namespace

void WebClock::anchor() {
    origin = ev_web_clock_anchor();
}

double WebClock::sceneTime() {
    if (origin < 0.0) {
        return 0.0;
    }
    const double sound = ev_web_clock_sound();
    return sound >= 0.0 ? sound : ev_web_clock_wall() - origin;
}

bool WebClock::followsSound() {
    return origin >= 0.0 && ev_web_clock_sound() >= 0.0;
}

double WebClock::now() {
    if (pageStart < 0.0) {
        pageStart = ev_web_clock_wall();
    }
    return origin < 0.0 ? ev_web_clock_wall() - pageStart : (origin - pageStart) + sceneTime();
}

} // namespace ev::platform
