// Name normalisation for the settings file: section names and keys are compared
// after trimming white space and lower-casing ASCII letters.
#pragma once

#include <string>

namespace settings {

// Removes space, tab, line feed, carriage return, form feed and vertical tab at both ends.
std::string trim(const std::string& text);
// Lower-cases A-Z only; every other byte, including 0x80-0xFF, stays as it is.
std::string toLower(std::string text);
// trim, then toLower: the form under which names are stored and looked up.
std::string normaliseName(const std::string& name);

} // namespace settings
