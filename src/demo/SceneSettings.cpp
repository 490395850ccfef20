// The scene's tuning values from the settings file.
#include "demo/SceneSettings.h"

#include "app/Log.h"
#include "settings/SettingsDocument.h"
#include "settings/SettingsReader.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace {

// The conversion std::stof performs (leading white space skipped, longest numeric prefix,
// hexadecimal, infinity and NaN accepted, trailing text ignored), reporting failure instead of
// throwing: no number at the start, or a value that float cannot hold (over- or underflow).
std::optional<float> parseFloat(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const int savedErrno = errno;
    errno = 0;
    const float value = std::strtof(begin, &end);
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    if (end == begin || outOfRange) {
        return std::nullopt;
    }
    return value;
}

// A missing key is told apart from a present but empty one only in the warning.
std::optional<std::string> lookUp(const SettingsSection& section, const char* key) {
    const std::string* text = section.find(key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

void convert(const char* key, const std::optional<std::string>& text, float& target) {
    if (!text) {
        ev::log::warn("Setting \"", key, "\" is missing; keeping ", target);
        return;
    }
    if (const std::optional<float> value = parseFloat(*text)) {
        target = *value;
        return;
    }
    ev::log::warn("Setting \"", key, "\" is not a usable number: \"", *text, "\"; keeping ", target);
}

} // namespace

bool SceneSettings::load(const std::string& path) {
    SettingsDocument document;
    if (!SettingsReader(path).read(document)) {
        ev::log::error("Could not load settings.ini!");
        return false;
    }
    const SettingsSection& section = document["ember_vale"];
    const std::optional<std::string> output = lookUp(section, "outputBuffer");
    const std::optional<std::string> exposureText = lookUp(section, "exposure");
    const std::optional<std::string> roughnessText = lookUp(section, "roughnessStrength");
    const std::optional<std::string> specularText = lookUp(section, "specularStrength");
    const std::optional<std::string> bloomText = lookUp(section, "bloomStrength");
    const std::optional<std::string> dirtText = lookUp(section, "dirtMaskIntensity");
    const std::optional<std::string> radiusText = lookUp(section, "ssao_radius");
    const std::optional<std::string> biasText = lookUp(section, "ssao_bias");
    const std::optional<std::string> magnitudeText = lookUp(section, "ssao_magnitude");
    const std::optional<std::string> contrastText = lookUp(section, "ssao_contrast");

    // A missing output name reads as empty text, which shows the finished image.
    outputBuffer = output.value_or(std::string());
    convert("exposure", exposureText, exposure);
    convert("specularStrength", specularText, specularStrength);
    convert("roughnessStrength", roughnessText, roughnessStrength);
    convert("bloomStrength", bloomText, bloomStrength);
    convert("dirtMaskIntensity", dirtText, dirtMaskIntensity);
    convert("ssao_radius", radiusText, ssaoRadius);
    convert("ssao_bias", biasText, ssaoBias);
    convert("ssao_magnitude", magnitudeText, ssaoMagnitude);
    convert("ssao_contrast", contrastText, ssaoContrast);
    return true;
}
