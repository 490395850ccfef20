// One polygonal area light: a unit rectangle placed by its transform, an emitted
// colour and intensity, and the orthographic projection it casts shadows with.
#pragma once

#include "graphics/Transform.h"

#include <glm/glm.hpp>

#include <memory>

namespace ev::graphics {

struct AreaLight {
    AreaLight(const glm::vec3& color, float intensity, bool twoSided);

    // World space to this light's shadow-map clip space. The light looks almost straight
    // down from its position; its rotation and scale do not enter. Updates lightView.
    glm::mat4 lightSpaceMatrix();

    std::shared_ptr<Transform> transform;
    glm::vec3 color;
    float intensity;
    bool twoSided;
    float orthoHalfSize = 2048.0f;
    glm::mat4 lightProjection;
    glm::mat4 lightView{1.0f};
};

} // namespace ev::graphics
