// The scene's tuning values from assets/settings.ini (section "ember_vale"): which
// buffer the window shows, exposure, material and bloom strengths, SSAO parameters.
#pragma once

#include <string>

class SceneSettings {
public:
    // The images `outputBuffer` can name; "final" is the finished image.
    static constexpr const char* kOutputBufferNames[] = {"final",  "tonemapped", "diffuse",
                                                         "normal", "position",   "ssao"};
    static bool isOutputBufferName(const std::string& name);

    // Reads the file. When it cannot be read every value keeps what it had (error logged) and
    // false is returned. A number that is missing or is not a finite number keeps its value
    // too, with a warning naming the key and the text, and so does zero or less for the
    // settings that make no picture with it (exposure, SSAO radius). A finite number outside
    // the range a setting is usually given is used as written, with a warning naming the key,
    // the value and that range.
    // An output name that names no image is kept (it shows the finished image) with a warning
    // that lists the names.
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
