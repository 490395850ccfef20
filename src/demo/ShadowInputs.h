// What the shadow map was last drawn from. Its image is a function of the model, its
// meshes' placements, the light's matrix, the depth program and the target; the hall and
// the vale stand still under lights that do not move, so nearly every frame would draw
// the same depth again. The scene draws it only when one of these has changed.
#pragma once

#include "graphics/Model.h"

#include <GL/glew.h>
#include <glm/glm.hpp>

#include <vector>

class ShadowInputs {
public:
    // True when drawing `model` with `program` into `target` from `lightSpace` would give
    // another image than the one drawn last (or none was drawn since forget); remembers
    // these inputs as the last drawn.
    bool changeTo(ev::graphics::Model& model, const glm::mat4& lightSpace, GLuint program, GLuint target);
    // The next changeTo returns true: models were loaded anew, and a new model may lie
    // where an old one did.
    void forget() { drawn = false; }

private:
    bool drawn = false;
    const ev::graphics::Model* model = nullptr;
    glm::mat4 lightSpace{0.0f};
    GLuint program = 0;
    GLuint target = 0;
    std::vector<glm::mat4> placements; // one per mesh; its capacity stays, a frame allocates nothing
};
