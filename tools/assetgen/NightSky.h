// The night over the vale, drawn unlit after the lit image like the neon sign:
// a dome with the airglow and clouds, stars, and a ring of distant ridges in
// silhouette between the lit terrain and the sky.
#pragma once

#include "SceneData.h"

#include <glm/glm.hpp>

namespace ev::assetgen {

class NightSky {
public:
    static GenScene build();

    // The dome has to lie inside the camera's far plane (10000) from every vale shot,
    // and as far out as that allows: centred behind the aerial cameras, which look
    // towards the far ridges, its farthest point in any of their views is about 9530
    // deep. The farthest hills of the vale reach beyond it there: the sky covers
    // them, and their cut is what the aerial shot sees as its last ridge line.
    static constexpr glm::vec3 kCentre{2500.0f, 1800.0f, 1500.0f};
    static constexpr float kRadius = 10300.0f;
    // Horizontal distance of the far ridges' curtain from the centre: far enough to
    // stand behind the vale's ridges, near enough that its crests stay under the dome.
    static constexpr float kRidgeRadius = 9000.0f;
    static constexpr int kStars = 2000;
};

} // namespace ev::assetgen
