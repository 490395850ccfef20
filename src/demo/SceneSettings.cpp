// The scene's tuning values from the settings file.
#include "demo/SceneSettings.h"

#include "app/Log.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace {

// A numeric setting: its key, its member and the range it is usually set within. A value
// outside that range is still the user's choice and makes a picture (a saturated or a faint
// one), so it is used, with a warning. Only a value that makes no picture is refused: for
// `positive` settings, zero or less (an exposure of zero is black, a negative one is not a
// picture at all; an occlusion radius of zero or less samples no neighbourhood).
struct NumericSetting {
    const char* key;
    float SceneSettings::*member;
    float usualLowest;
    float usualHighest;
    bool positive;
};

// In the order the values are converted (and so warned about).
constexpr NumericSetting kNumericSettings[] = {
    {"exposure", &SceneSettings::exposure, 0.001f, 10000.0f, true},
    {"specularStrength", &SceneSettings::specularStrength, 0.0f, 10.0f, false},
    {"roughnessStrength", &SceneSettings::roughnessStrength, 0.0f, 10.0f, false},
    {"bloomStrength", &SceneSettings::bloomStrength, 0.0f, 1.0f, false},
    {"dirtMaskIntensity", &SceneSettings::dirtMaskIntensity, 0.0f, 10.0f, false},
    {"ssao_radius", &SceneSettings::ssaoRadius, 0.1f, 1000.0f, true},
    {"ssao_bias", &SceneSettings::ssaoBias, 0.0f, 100.0f, false},
    {"ssao_magnitude", &SceneSettings::ssaoMagnitude, 0.0f, 10.0f, false},
    {"ssao_contrast", &SceneSettings::ssaoContrast, 0.0f, 10.0f, false},
};

// The conversion std::stof performs (leading white space skipped, longest numeric prefix,
// hexadecimal accepted, trailing text ignored), reporting failure instead of throwing: no
// number at the start, a value that float cannot hold (over- or underflow), or infinity and
// NaN, which no setting can use.
std::optional<float> parseFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &end);
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    if (end == begin || outOfRange || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void convert(const NumericSetting& setting, const std::string* text, const std::string& path,
             SceneSettings& settings) {
    float& target = settings.*setting.member;
    if (text == nullptr) {
        ev::log::warn("Setting \"", setting.key, "\" is missing in ", path, "; keeping ", target);
        return;
    }
    const std::optional<float> value = parseFloat(*text);
    if (!value) {
        ev::log::warn("Setting \"", setting.key, "\" in ", path, " is not a usable number: \"", *text,
                      "\"; keeping ", target);
    } else if (setting.positive && *value <= 0.0f) {
        ev::log::warn("Setting \"", setting.key, "\" in ", path, " must be greater than 0: \"", *text,
                      "\"; keeping ", target);
    } else {
        if (*value < setting.usualLowest || *value > setting.usualHighest) {
            ev::log::warn("Setting \"", setting.key, "\" in ", path, " is outside its usual range [",
                          setting.usualLowest, ", ", setting.usualHighest, "]: \"", *text, "\"; using ",
                          *value);
        }
        target = *value;
    }
}

std::string outputBufferList() {
    std::string list;
    for (const char* name : SceneSettings::kOutputBufferNames) {
        list += (list.empty() ? "" : ", ") + std::string(name);
    }
    return list;
}

} // namespace

bool SceneSettings::isOutputBufferName(const std::string& name) {
    return std::find(std::begin(kOutputBufferNames), std::end(kOutputBufferNames), name) !=
           std::end(kOutputBufferNames);
}

bool SceneSettings::load(const std::string& path) {
    SettingsDocument document;
    if (!SettingsReader(path).read(document)) {
        ev::log::error("Could not load settings.ini!");
        return false;
    }
    const SettingsSection& section = document["ember_vale"];
    // A missing output name reads as empty text, which shows the finished image.
    const std::string* output = section.find("outputBuffer");
    outputBuffer = output ? *output : std::string();
    if (!outputBuffer.empty() && !isOutputBufferName(outputBuffer)) {
        ev::log::warn("Setting \"outputBuffer\" in ", path, " names no image: \"", outputBuffer,
                      "\"; showing the finished image. The names are: ", outputBufferList());
    }
    for (const NumericSetting& setting : kNumericSettings) {
        convert(setting, section.find(setting.key), path, *this);
    }
    return true;
}
