// A list of post-processing steps, each rendering into its own target. The scene
// keeps one and resizes every step's target with the window.
#pragma once

#include "graphics/PostProcessPass.h"

#include <memory>
#include <vector>

class PostProcessor {
public:
    std::vector<std::shared_ptr<PostProcessPass>> passes;
};
