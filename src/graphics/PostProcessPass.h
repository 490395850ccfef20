// One post-processing step of a PostProcessor: the target it renders into.
#pragma once

#include "graphics/Framebuffer.h"

struct PostProcessPass {
    PostProcessPass(int width, int height) : target(width, height) {}

    ev::graphics::Framebuffer target;
};
