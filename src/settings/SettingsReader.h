// Reader of the INI-style settings file: "[section]" headers, "key = value" lines and
// ';' comments, read byte for byte (UTF-8 byte-order mark skipped, CR and NUL bytes
// dropped) into a SettingsDocument.
#pragma once

#include "settings/LineKind.h"
#include "settings/SettingsDocument.h"

#include <fstream>
#include <string>
#include <vector>

class SettingsReader {
public:
    // Opens the file; a file that cannot be opened shows as a failed read().
    explicit SettingsReader(const std::string& path);

    // False, with the document untouched, when the file is not open; otherwise parses every
    // line into the document, closes the file and returns true (also for an empty file).
    bool read(SettingsDocument& document);

    // Classifies one line. name is set for Section (the section name) and KeyValue (the key),
    // value for KeyValue; both are cleared first.
    static LineKind parseLine(std::string line, std::string& name, std::string& value);

private:
    std::vector<std::string> readLines();

    std::ifstream file;
};
