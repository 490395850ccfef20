// Fuzz target: the settings file, read and converted as the scene does at attach.
#include "demo/SceneSettings.h"
#include "settings/SettingsReader.h"
#include "targets/FuzzTargets.h"
#include "targets/QuietConsole.h"
#include "targets/ScratchFile.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace ev::fuzz {

namespace {
void requireFinite(float value) {
    if (!std::isfinite(value)) {
        std::abort(); // a setting that reaches a shader must be a number
    }
}
} // namespace

int settingsTarget(const std::uint8_t* data, std::size_t size) {
    static ScratchFile file("settings.ini");
    const std::string& path = file.write(data, size);
    const QuietConsole quiet;
    SceneSettings settings;
    if (!settings.load(path)) {
        std::abort(); // the file exists, so it must be read
    }
    for (const float value : {settings.exposure, settings.specularStrength, settings.roughnessStrength,
                              settings.bloomStrength, settings.dirtMaskIntensity, settings.ssaoRadius,
                              settings.ssaoBias, settings.ssaoMagnitude, settings.ssaoContrast}) {
        requireFinite(value);
    }
    // The whole input as one line, too: the classifier sees bytes the line splitter removes.
    std::string name;
    std::string value;
    SettingsReader::parseLine(std::string(reinterpret_cast<const char*>(data), size), name, value);
    return 0;
}

} // namespace ev::fuzz
