// The free camera's pose and its controls.
#include "FlyCamera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <cstdio>

namespace ev::studio {

namespace {
constexpr float kDegreesPerPixel = 0.2f;

// "12.5" style: at most three decimals, at least one, as the path's source writes numbers.
std::string number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string s = text;
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') {
        s.pop_back();
    }
    return s == "-0.0" ? "0.0" : s;
}

std::string vectorText(const glm::vec3& v) {
    return "{" + number(v.x) + "f, " + number(v.y) + "f, " + number(v.z) + "f}";
}
} // namespace

void FlyCamera::startAt(const glm::vec3& p, const glm::vec3& r) {
    position = p;
    rotation = r;
}

void FlyCamera::move(float forward, float right, float up, double seconds) {
    // The camera's axes in the world, built as the camera builds its world matrix.
    glm::mat4 world(1.0f);
    world = glm::rotate(world, glm::radians(rotation.x), glm::vec3(1, 0, 0));
    world = glm::rotate(world, glm::radians(rotation.y), glm::vec3(0, 1, 0));
    world = glm::rotate(world, glm::radians(rotation.z), glm::vec3(0, 0, 1));
    const glm::vec3 step =
        glm::vec3(world[0]) * right + glm::vec3(world[1]) * up - glm::vec3(world[2]) * forward;
    position += step * speed * static_cast<float>(seconds);
}

void FlyCamera::turn(double dx, double dy) {
    rotation.y -= static_cast<float>(dx) * kDegreesPerPixel;
    rotation.x = std::fmax(-89.0f, std::fmin(89.0f, rotation.x - static_cast<float>(dy) * kDegreesPerPixel));
}

void FlyCamera::scroll(double steps) {
    speed = static_cast<float>(speed * std::pow(1.25, steps));
    speed = std::fmax(10.0f, std::fmin(100000.0f, speed));
}

std::string FlyCamera::keyLines(double time) const {
    const std::string t = number(time);
    return "{" + t + ", " + vectorText(position) + "}, // position\n" + "{" + t + ", " +
           vectorText(rotation) + "}, // rotation";
}

} // namespace ev::studio
