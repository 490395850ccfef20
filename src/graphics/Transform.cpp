// Placement of one object: position, per-axis scale and Euler angles in degrees.
#include "graphics/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ev::graphics {

glm::mat4 Transform::getModelMatrix() const {
    glm::mat4 r = glm::rotate(glm::mat4(1.0f), glm::radians(rotation.x), glm::vec3(1, 0, 0));
    r = glm::rotate(r, glm::radians(rotation.y), glm::vec3(0, 1, 0));
    r = glm::rotate(r, glm::radians(rotation.z), glm::vec3(0, 0, 1));
    const glm::mat4 s = glm::scale(glm::mat4(1.0f), scale);
    const glm::mat4 t = glm::translate(glm::mat4(1.0f), position);
    return (t * r) * s;
}

} // namespace ev::graphics
