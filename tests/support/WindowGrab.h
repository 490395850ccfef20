// What a window on an X server shows, for tests that look at a real program's frames
// from outside.
#pragma once

#include "common/RgbImage.h"

#include <optional>
#include <string>

namespace ev::test {

// The current contents of an X window (by id, as xdotool prints it) on `display` (":N").
std::optional<tools::RgbImage> grabXWindow(const std::string& display, unsigned long window);

} // namespace ev::test
