// Name normalisation for the settings file. Byte-wise on purpose: the C library's
// isspace/tolower depend on the locale and on the sign of char.
#include "settings/SettingsText.h"

namespace settings {

namespace {
const char* const whiteSpace = " \t\n\r\f\v";
} // namespace

std::string trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(whiteSpace);
    return text.substr(first, last - first + 1);
}

std::string toLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

std::string normaliseName(const std::string& name) {
    return toLower(trim(name));
}

} // namespace settings
