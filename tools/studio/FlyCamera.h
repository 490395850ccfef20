// A free camera for looking around a moment without touching the timeline: a pose
// (position and Euler angles in degrees, as the camera path's keys hold them) moved
// with WASD/QE, turned by dragging and sped up or down with the scroll wheel.
#pragma once

#include <glm/vec3.hpp>

#include <string>

namespace ev::studio {

class FlyCamera {
public:
    void startAt(const glm::vec3& position, const glm::vec3& rotation);

    // Moves along the camera's own axes: forward (−z), right (+x), up (+y), each −1..1.
    void move(float forward, float right, float up, double seconds);
    // Turns by a mouse drag of (dx, dy) pixels.
    void turn(double dx, double dy);
    // One scroll step makes it 25 % faster or slower.
    void scroll(double steps);

    const glm::vec3& getPosition() const { return position; }
    const glm::vec3& getRotation() const { return rotation; }
    float getSpeed() const { return speed; }

    // The pose as the camera path writes its keys at `time`: a position line and a rotation line.
    std::string keyLines(double time) const;

private:
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};
    float speed = 600.0f; // world units (centimetres) per second
};

} // namespace ev::studio
