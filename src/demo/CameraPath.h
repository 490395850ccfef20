// The demo's camera flight: the keys of the camera's position, rotation and
// field-of-view tracks, as data.
#pragma once

#include "animation/FloatAnimation.h"
#include "animation/VectorAnimation.h"

#include <glm/vec3.hpp>

// Where the camera stands before the first position key (the first frames of the demo).
constexpr glm::vec3 cameraStartPosition{-663.0f, 62.0f, 321.0f};

// Fills the three tracks for the flight: the position track's default is set to the start
// position first, then every key is added in order, and the field-of-view track's default is
// set to `fieldOfView` last. The rotation track's default is left alone (the keyboard turns it).
void addCameraPath(ev::animation::VectorAnimation& position, ev::animation::VectorAnimation& rotation,
                   ev::animation::FloatAnimation& fieldOfViewTrack, float fieldOfView);
