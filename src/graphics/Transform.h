// Placement of one object: position, per-axis scale and Euler angles in degrees.
#pragma once

#include <glm/glm.hpp>

namespace ev::graphics {

class Transform {
public:
    glm::vec3 getPosition() const { return position; }
    glm::vec3 getScale() const { return scale; }
    glm::vec3 getRotation() const { return rotation; }

    void translate(const glm::vec3& v) { position += v; }
    void setScale(const glm::vec3& v) { scale = v; }
    void multiplyScale(const glm::vec3& v) { scale *= v; }
    void addScale(const glm::vec3& v) { scale += v; }
    void rotateZ(float degrees) { rotation.z += degrees; }
    void setRotation(const glm::vec3& degrees) { rotation = degrees; }

    // (T · R) · S with R = Rx · Ry · Rz: scaled, then turned about Z, Y, X, then moved.
    glm::mat4 getModelMatrix() const;

private:
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 rotation{0.0f};
};

} // namespace ev::graphics
