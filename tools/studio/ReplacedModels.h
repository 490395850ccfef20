// The GL objects of models that a reload has replaced. The framework's meshes and
// textures never delete their GL names (a program that loads once keeps them until
// the context goes), so every reload of the studio's models would leave the last
// set's vertex arrays and buffers behind: megabytes that stay on a software renderer,
// where buffers live in the process's memory. The studio knows when a model is done
// with, so it deletes those objects itself: the vertex arrays of the replaced meshes,
// the buffers bound in them, and the textures that only those meshes held (images
// embedded in a model file, which the texture cache does not keep; the cache's own
// textures are reloaded in place under their names and stay).
#pragma once

#include "graphics/Model.h"

#include <memory>
#include <vector>

namespace ev::studio {

class ReplacedModels {
public:
    // Deletes the GL objects of `models`, which nothing draws any more and which their
    // holders hand over (the last references); the meshes are useless afterwards.
    // Returns how many vertex arrays were deleted.
    static int release(std::vector<std::shared_ptr<graphics::Model>> models);
};

} // namespace ev::studio
