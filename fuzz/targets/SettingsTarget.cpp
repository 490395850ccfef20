// Fuzz target: the settings file, read and converted as the scene does at attach.
#include "demo/SceneSettings.h"
#include "settings/SettingsReader.h"
#include "targets/FuzzTargets.h"
#include "targets/QuietConsole.h"
#include "targets/ScratchFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace ev::fuzz {

namespace {
void requireFinite(float value) {
    if (!std::isfinite(value)) {
        std::abort(); // a setting that reaches a shader must be a number
    }
}
} // namespace

std::string settingsVerdict(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("settings.ini");
    const std::string& path = file.write(data, size);
    const QuietConsole quiet;
    SceneSettings settings;
    if (!settings.load(path)) {
        std::abort(); // the file exists, so it must be read
    }
    std::string verdict = "outputBuffer=" + settings.outputBuffer;
    const std::pair<const char*, float> values[] = {
        {"exposure", settings.exposure},
        {"specularStrength", settings.specularStrength},
        {"roughnessStrength", settings.roughnessStrength},
        {"bloomStrength", settings.bloomStrength},
        {"dirtMaskIntensity", settings.dirtMaskIntensity},
        {"ssao_radius", settings.ssaoRadius},
        {"ssao_bias", settings.ssaoBias},
        {"ssao_magnitude", settings.ssaoMagnitude},
        {"ssao_contrast", settings.ssaoContrast},
    };
    for (const auto& [key, value] : values) {
        requireFinite(value);
        char text[32];
        std::snprintf(text, sizeof text, "%g", value);
        verdict += std::string(" ") + key + "=" + text;
    }
    // The whole input as one line, too: the classifier sees bytes the line splitter removes.
    std::string name;
    std::string value;
    SettingsReader::parseLine(std::string(reinterpret_cast<const char*>(data), size), name, value);
    return verdict;
}

int settingsTarget(const std::uint8_t* data, std::size_t size) {
    settingsVerdict(data, size);
    return 0;
}

} // namespace ev::fuzz
