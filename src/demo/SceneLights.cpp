// The scene's five area lights as attach sets them up.
#include "demo/SceneLights.h"

#include <iterator>
#include <memory>
#include <vector>

namespace {

// Keeps the start state of the lights in one table, from which add creates them and reset restores
// them. reset fetches lights by table index, so it relies on add having put them into the manager
// in that order.
struct LightSetup {
    glm::vec3 position;
    glm::vec3 color; // 0–255
    float intensity;
};
const LightSetup kLights[] = {
    {{-444.621f, 1151.0f, -796.9925f}, {100, 255, 255}, 0.002f},
    {{-444.621f, 1151.0f, -2762.1465f}, {255, 100, 255}, 0.003f},
    {{-444.621f, 1151.0f, -3256.0345f}, {100, 255, 255}, 0.002f},
    {{-444.621f, 1151.0f, -4492.8255f}, {255, 100, 255}, 0.001f},
    {{401.504f, 5839.324f, -770.217f}, {255, 100, 255}, 0.001f},
};
// Entries 0 to 3 of kLights are the tubes and index 4, just past them, is the panel, so the tubes
// must stay at the front.
constexpr int kTubes = 4;

} // namespace

namespace SceneLights {

void add(ev::graphics::AreaLightManager& manager) {
    std::vector<std::shared_ptr<ev::graphics::AreaLight>> lights;
    for (const LightSetup& setup : kLights) {
        lights.push_back(manager.addLight(setup.position, setup.color, setup.intensity));
    }
    // Every light starts with no size; the timeline grows them. The tubes lie along z.
    lights[kTubes]->transform->setScale(glm::vec3(0.0f));
    for (int i = 0; i < kTubes; ++i) {
        lights[static_cast<size_t>(i)]->transform->rotateZ(-90.0f);
    }
    for (int i = 0; i < kTubes; ++i) {
        lights[static_cast<size_t>(i)]->transform->setScale(glm::vec3(0.0f));
    }
}

// Position, rotation and intensity are not written back here, only scale and colour.
void reset(ev::graphics::AreaLightManager& manager) {
    for (int i = 0; i < static_cast<int>(std::size(kLights)); ++i) {
        ev::graphics::AreaLight& light = *manager.getLight(i);
        light.transform->setScale(glm::vec3(0.0f));
        light.color = kLights[i].color;
    }
}

} // namespace SceneLights
