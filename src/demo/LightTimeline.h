// The lights' part of the demo's timeline: which tubes are on, how they breathe,
// shrink, turn white and fade, as a table of phases tested against the scene time.
#pragma once

#include "graphics/AreaLight.h"

#include <array>
#include <vector>

// Applies every phase whose time window contains `time` (seconds of scene time) to
// the five lights, in table order. `wobbleSin` and `wobbleCos` are the sine and cosine
// of the window clock that make the tubes breathe. The multiplying phases change the
// scales in place, so their effect depends on how many frames pass, not on the time.
void applyLightPhases(double time, float wobbleSin, float wobbleCos,
                      const std::array<ev::graphics::AreaLight*, 5>& lights);

// Where a phase begins or ends, for tools that show the lights against the beat.
struct LightPhaseMark {
    const char* name;
    double time; // seconds of scene time, as the phase compares it
};

// The switch-ons, the breathing, the shrink, the vale's lights and the fade, in time order.
std::vector<LightPhaseMark> lightPhaseMarks();
