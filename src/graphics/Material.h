// Surface parameters and textures of one mesh, as the geometry shaders read them.
#pragma once

#include "graphics/Texture.h"

#include <glm/glm.hpp>

#include <memory>

namespace ev::graphics {

struct Material {
    glm::vec3 tint{1.0f};
    glm::vec3 ambient{1.0f};
    glm::vec3 diffuseColor{1.0f};
    glm::vec3 specular{1.0f};
    glm::vec3 shininess{8.0f}; // all three components equal; x is sent
    float roughness = 0.1f;
    std::shared_ptr<Texture> diffuseTexture;   // unit 2
    std::shared_ptr<Texture> roughnessTexture; // unit 5
    std::shared_ptr<Texture> specularTexture;  // unit 3
    std::shared_ptr<Texture> normalTexture;    // unit 4
};

} // namespace ev::graphics
