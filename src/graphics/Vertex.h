// The one vertex layout every geometry shader reads: 56 bytes, attributes 0–4.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>

namespace ev::graphics {

struct Vertex {
    glm::vec3 position{0.0f};  // location 0
    glm::vec3 normal{0.0f};    // location 1
    glm::vec2 texCoords{0.0f}; // location 2
    glm::vec3 tangent{0.0f};   // location 3
    glm::vec3 bitangent{0.0f}; // location 4
};

static_assert(sizeof(Vertex) == 56, "the shaders read a tightly packed 56-byte vertex");
static_assert(offsetof(Vertex, position) == 0);
static_assert(offsetof(Vertex, normal) == 12);
static_assert(offsetof(Vertex, texCoords) == 24);
static_assert(offsetof(Vertex, tangent) == 32);
static_assert(offsetof(Vertex, bitangent) == 44);

} // namespace ev::graphics
