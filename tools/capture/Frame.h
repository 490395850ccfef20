// One captured frame on its way from the GL read-back to a writer.
#pragma once

#include "common/RgbImage.h"

namespace ev::capture {

struct Frame {
    long step = 0;    // simulation step: the frame shows scene time step / fps
    long ordinal = 0; // position among the frames written by this run, from 0
    tools::RgbImage image;
};

} // namespace ev::capture
