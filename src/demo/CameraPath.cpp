// The demo's camera flight as data. Keys a millisecond apart are cuts; the two rotation
// keys at 70 s make one too (the one added later is in force from 70 s on). A key eases
// with pathEasing unless it names a curve of its own as a third field, e.g.
// {31.0, 90.0f, Easing::OutBack}. The studio reads and writes these tables.
#include "demo/CameraPath.h"

#include "animation/Easing.h"
#include "demo/Sync.h"

namespace {

using ev::animation::Easing;
using namespace ev::sync;

constexpr Easing pathEasing = ev::animation::InOutQuad;

struct VectorKey {
    double time;
    glm::vec3 value;
    Easing easing = pathEasing;
};

struct FloatKey {
    double time;
    float value;
    Easing easing = pathEasing;
};

// The cuts and the set change fall on the picture's cues; the keys a millisecond later
// are where the camera lands.
const VectorKey positionKeys[] = {
    {kLight3On.seconds, {-150.0f, 50.0f, -4527.847f}},
    {kLight0On.seconds, {-150.0f, 50.0f, -532.014f}},
    {13.385, {-171.256f, 1151.0f, -432.014f}},
    {kCutToPan.seconds, {-171.256f, 100.0f, -832.014f}},
    {22.1, {-150.0f, 50.0f, -4527.847f}},
    {kCutToSide.seconds, {-450.0f, 50.0f, -4527.847f}},
    {26.469, {-950.0f, 220.0f, -1500.0f}},
    {31.0, {-950.0f, 220.0f, -1000.0f}},
    {kCutToFarEnd.seconds, {-150.0f, 50.0f, -4527.847f}},
    {kSetChange.seconds, {-150.0f, 50.0f, -4527.847f}},
    {70.001, {695.545f, 3549.917f, 444.911f}},
    {75.0, {2074.105f, 3619.452f, 444.911f}},
    {kCutToRoad.seconds, {2207.98f, 220.687f, 530.723f}},
    {88.001, {-203.708f, 279.102f, -1005.43f}},
    {100.0, {-975.286f, 279.102f, -1005.43f}},
};

// Euler angles in degrees about X, Y and Z.
const VectorKey rotationKeys[] = {
    {kCutToPan.seconds, {0.0f, 0.0f, 0.0f}},
    {22.1, {0.0f, -40.0f, 20.0f}},
    {kCutToSide.seconds, {0.0f, 40.0f, 0.0f}},
    {26.469, {0.0f, 0.0f, 50.0f}},
    {31.0, {0.0f, 0.0f, 0.0f}},
    {kSetChange.seconds, {0.0f, 0.0f, 0.0f}},
    {kSetChange.seconds, {0.0f, 60.0f, 0.0f}},
    {kCutToRoad.seconds, {0.0f, 60.0f, 0.0f}},
    {88.001, {0.0f, 0.0f, 0.0f}},
};

// Vertical field of view in degrees.
const FloatKey fieldOfViewKeys[] = {
    {26.469, 45.0f},
    {30.0, 90.0f},
    {kCutToFarEnd.seconds, 90.0f},
    {kShrinkStart.seconds, 45.0f},
};

template <typename Track, typename Key> void addKeys(Track& track, const Key& keys) {
    for (const auto& key : keys) {
        track.addKeyframe({key.time, key.value, key.easing});
    }
}

} // namespace

void addCameraPath(ev::animation::VectorAnimation& position, ev::animation::VectorAnimation& rotation,
                   ev::animation::FloatAnimation& fieldOfViewTrack, float fieldOfView) {
    position.defaultValue = cameraStartPosition;
    addKeys(position, positionKeys);
    addKeys(rotation, rotationKeys);
    addKeys(fieldOfViewTrack, fieldOfViewKeys);
    fieldOfViewTrack.defaultValue = fieldOfView;
}
