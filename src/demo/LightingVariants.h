// The lighting program without the lights that are dark in this frame. On a software
// rasteriser the code of every light runs for every pixel, whatever a condition in the
// shader says; a program built without the dark lights does not run theirs at all and
// gives the same image, since a dark light adds exactly nothing. The timeline switches
// the lights on one by one, so a handful of sets occur: each program is built the first
// time its set appears and kept, and all are built anew once the lighting program itself
// has been rebuilt (the studio's shader reload).
#pragma once

#include "demo/ScenePrograms.h"
#include "graphics/AreaLightManager.h"

#include "PlatformGl.h"

#include <array>

class LightingVariants {
public:
    // The program to shade this frame's lights with: the full lighting program while every
    // light it can shade is lit (or when a reduced one cannot be built).
    const ScenePrograms::Program& select(const ScenePrograms& programs,
                                         const ev::graphics::AreaLightManager& lights);

    // The lights `select` would shade, one bit per light (bit i for light i).
    static unsigned litLights(const ev::graphics::AreaLightManager& lights);

    // The number of lights the lighting shader shades (its MAX_LIGHTS).
    static constexpr unsigned kShadedLights = 5;
    static constexpr unsigned kAllLit = (1u << kShadedLights) - 1;

private:
    std::array<ScenePrograms::Program, kAllLit + 1> variants;
    std::array<bool, kAllLit + 1> unbuildable{};
    GLuint builtFor = 0; // the lighting program the variants were built from
};
