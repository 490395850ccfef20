// The lights' part of the demo's timeline.
#include "demo/LightTimeline.h"

#include "demo/Sync.h"

namespace {

using ev::graphics::AreaLight;
namespace cues = ev::sync;

// Switch-on times are single-precision constants compared with the double scene
// time, so that the tubes come on at exactly the frames they always have.
constexpr double singlePrecision(const cues::Cue& cue) {
    return static_cast<float>(cue.seconds);
}
constexpr double kLight3On = singlePrecision(cues::kLight3On);
constexpr double kLight2On = singlePrecision(cues::kLight2On);
constexpr double kLight1On = singlePrecision(cues::kLight1On);
constexpr double kLight0On = singlePrecision(cues::kLight0On);
constexpr double kBreathStart = singlePrecision(cues::kCutToFarEnd);
constexpr double kShrinkStart = cues::kShrinkStart.seconds;
constexpr double kSetChange = cues::kSetChange.seconds;
constexpr double kValeLightsEnd = 80.0;
constexpr double kFadeStart = cues::kFade.seconds;

const glm::vec3 kTubeScale(25.0f, 546.73f, 70.043f);
const glm::vec3 kValeTubeScale(25.0f, 200.0f, 50.0f);
const glm::vec3 kSkyPanelScale(0.0f, 1054.0f, 1426.0f);
const glm::vec3 kWhite(255.0f, 255.0f, 255.0f);
const glm::vec3 kShrink(0.995f);
const glm::vec3 kFade(0.99f);

bool within(double time, double from, double to) {
    return from < time && time < to;
}

} // namespace

void applyLightPhases(double time, float wobbleSin, float wobbleCos,
                      const std::array<AreaLight*, 5>& lights) {
    AreaLight& tube0 = *lights[0];
    AreaLight& tube1 = *lights[1];
    AreaLight& tube2 = *lights[2];
    AreaLight& tube3 = *lights[3];
    AreaLight& skyPanel = *lights[4];
    const std::array<AreaLight*, 4> tubes = {&tube0, &tube1, &tube2, &tube3};

    // The tubes come on one after another, from the far end towards the camera.
    if (within(time, kLight3On, kShrinkStart)) {
        tube3.transform->setScale(kTubeScale);
    }
    if (within(time, kLight2On, kShrinkStart)) {
        tube2.transform->setScale(kTubeScale);
    }
    if (within(time, kLight1On, kShrinkStart)) {
        tube1.transform->setScale(kTubeScale);
    }
    if (within(time, kLight0On, kShrinkStart)) {
        tube0.transform->setScale(kTubeScale);
    }
    // They breathe on top of the full scale set above, all four alike.
    if (within(time, kBreathStart, kShrinkStart)) {
        const glm::vec3 offset(0.0f, static_cast<float>(100.1 * wobbleSin),
                               static_cast<float>(100.1 * wobbleCos));
        for (AreaLight* tube : tubes) {
            tube->transform->addScale(offset);
        }
    }
    if (within(time, kShrinkStart, kSetChange)) {
        for (AreaLight* tube : tubes) {
            tube->transform->multiplyScale(kShrink);
        }
    }
    // The vale: short white tubes and the sky panel, set anew every frame.
    if (kSetChange <= time && time < kValeLightsEnd) {
        for (AreaLight* tube : tubes) {
            tube->transform->setScale(kValeTubeScale);
        }
        for (AreaLight* tube : tubes) {
            tube->color = kWhite;
        }
        skyPanel.transform->setScale(kSkyPanelScale);
    }
    if (time >= kFadeStart) {
        for (AreaLight* light : {&tube0, &tube1, &tube2, &tube3, &skyPanel}) {
            light->transform->multiplyScale(kFade);
        }
    }
}

std::vector<LightPhaseMark> lightPhaseMarks() {
    return {{"light 3 on", kLight3On},   {"light 2 on", kLight2On},           {"light 1 on", kLight1On},
            {"light 0 on", kLight0On},   {"breathing", kBreathStart},         {"shrink", kShrinkStart},
            {"vale lights", kSetChange}, {"vale lights end", kValeLightsEnd}, {"fade", kFadeStart}};
}
