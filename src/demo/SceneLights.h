// The scene's five area lights as attach sets them up: four tubes in a row along
// the hall (index 0 nearest the entrance, 3 at the far end) and a panel high above
// the vale, in index order, which is the order the timeline and the passes use.
#pragma once

#include "graphics/AreaLightManager.h"

namespace SceneLights {

// Adds the five lights to `manager` in index order and gives them their start state.
void add(ev::graphics::AreaLightManager& manager);
// Puts the lights back into their start state: no size, their first colours.
void reset(ev::graphics::AreaLightManager& manager);

} // namespace SceneLights
