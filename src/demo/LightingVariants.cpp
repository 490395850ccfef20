// Lighting programs for the sets of lit lights.
#include "demo/LightingVariants.h"

#include <string>

// Turns the set of lit lights into a bit mask and uses it as the index into a cache of lighting
// programs, filled on demand. With only lights 0 and 2 lit the mask is 1 + 4 = 5, so slot 5 is
// used.
unsigned LightingVariants::litLights(const ev::graphics::AreaLightManager& lights) {
    unsigned lit = 0;
    for (unsigned i = 0; i < kShadedLights; ++i) {
        if (!lights.isDark(i)) {
            lit |= 1u << i;
        }
    }
    return lit;
}

const ScenePrograms::Program& LightingVariants::select(const ScenePrograms& programs,
                                                       const ev::graphics::AreaLightManager& lights) {
    const ScenePrograms::Program& full = programs.lighting;
    // A changed id drops variants and failure marks together, so a set that failed before is tried
    // again.
    if (full->getId() != builtFor) {
        variants.fill(nullptr);
        unbuildable.fill(false);
        builtFor = full->getId();
    }
    const unsigned lit = litLights(lights);
    if (lit == kAllLit || unbuildable[lit]) {
        return full;
    }
    ScenePrograms::Program& variant = variants[lit];
    if (!variant) {
        // area_light_ggx.frag shades light i only when bit i of LIT_LIGHTS is set.
        variant = programs.buildVariant("lighting", "#define LIT_LIGHTS " + std::to_string(lit) + "\n");
        // Remembering the failure keeps later frames from compiling the same set again.
        unbuildable[lit] = !variant;
    }
    return variant ? variant : full;
}
