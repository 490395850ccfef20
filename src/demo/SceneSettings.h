// The scene's tuning values from assets/settings.ini (section "ember_vale"): which
// buffer the window shows, exposure, material and bloom strengths, SSAO parameters.
#pragma once

#include <string>

class SceneSettings {
public:
    // Reads the file. When it cannot be read every value keeps what it had (error logged) and
    // false is returned. A key that is missing or whose text does not start with a number keeps
    // its value too, with a warning naming the key and the text.
    bool load(const std::string& path);

    // Which image the final copy shows; empty (and any unknown name) means the finished image.
    std::string outputBuffer;
    // The defaults equal the values of the shipped assets/settings.ini (world units are
    // centimetres: the SSAO radius and bias are lengths in view space).
    float exposure = 40.0f;
    float specularStrength = 1.0f;
    float roughnessStrength = 1.0f;
    float bloomStrength = 0.04f;
    float dirtMaskIntensity = 0.35f;
    float ssaoRadius = 60.0f;
    float ssaoBias = 2.0f;
    float ssaoMagnitude = 1.0f;
    float ssaoContrast = 1.0f;
};
