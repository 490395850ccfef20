// What a pass last drew from: a model and its meshes' placements, matrices, GL names
// and values. The shadow map's light and the sets stand still, and the camera holds
// for whole shots, so many frames would draw the same image again; the scene draws a
// pass only when one of its inputs has changed.
#pragma once

#include "graphics/Model.h"

#include "PlatformGl.h"
#include <glm/glm.hpp>

#include <initializer_list>
#include <vector>

class DrawInputs {
public:
    // True when drawing from these inputs would give another image than the one drawn last
    // (or none was drawn since forget); remembers them as the last drawn. `model` may be
    // null for a pass that draws no model. A value that is not a number never compares
    // equal, so it always draws.
    bool changeTo(ev::graphics::Model* model, std::initializer_list<glm::mat4> matrices,
                  std::initializer_list<GLuint> names, std::initializer_list<float> values = {});
    // The next changeTo returns true: models were loaded anew (a new model may lie where an
    // old one did), or targets were made anew under the same names.
    void forget() { drawn = false; }

private:
    bool drawn = false;
    const ev::graphics::Model* model = nullptr;
    // Their capacity stays, so a frame allocates nothing.
    std::vector<glm::mat4> placements; // one per mesh
    std::vector<glm::mat4> matrices;
    std::vector<GLuint> names;
    std::vector<float> values;
};
