// One polygonal area light.
#include "graphics/AreaLight.h"

#include <glm/gtc/matrix_transform.hpp>

namespace ev::graphics {

AreaLight::AreaLight(const glm::vec3& color, float intensity, bool twoSided)
    : transform(std::make_shared<Transform>()), color(color), intensity(intensity), twoSided(twoSided) {
    const float s = orthoHalfSize;
    lightProjection = glm::ortho(-s, s, -s, s, 0.0f, 4.0f * s);
}

glm::mat4 AreaLight::lightSpaceMatrix() {
    const glm::vec3 eye = transform->getPosition();
    // The target sits one unit aside so that the view direction is never parallel to up.
    const glm::vec3 centre(eye.x - 1.0f, -100.0f, eye.z);
    lightView = glm::lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f));
    return lightProjection * lightView;
}

} // namespace ev::graphics
