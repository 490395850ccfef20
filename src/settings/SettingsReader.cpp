// Reader of the INI-style settings file.
#include "settings/SettingsReader.h"

#include "settings/SettingsText.h"

#include <filesystem>

namespace {

// Replaces every backslash-'=' pair, left to right and without overlap.
std::string replaceEscapedEquals(const std::string& text, const std::string& replacement) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '=') {
            result += replacement;
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// Section headers take the name up to the last ']' of the line, after cutting at the
// first ';'. Returns false when there is no ']' (the line may still be a key/value line).
bool parseSectionHeader(std::string& line, std::string& name) {
    const std::size_t comment = line.find(';');
    if (comment != std::string::npos) {
        line.erase(comment);
    }
    const std::size_t close = line.rfind(']');
    if (close == std::string::npos) {
        return false;
    }
    name = settings::trim(line.substr(1, close - 1));
    return true;
}

} // namespace

SettingsReader::SettingsReader(const std::string& path) {
    // Only regular files: a directory would "open" on some systems and report a bogus size.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::u8path(path), error)) {
        file.open(std::filesystem::u8path(path), std::ios::in | std::ios::binary);
    }
}

bool SettingsReader::read(SettingsDocument& document) {
    if (!file.is_open()) {
        return false;
    }
    std::string section;
    bool inSection = false;
    std::string name;
    std::string value;
    for (const std::string& line : readLines()) {
        switch (parseLine(line, name, value)) {
        case LineKind::Section:
            section = name;
            document[section];
            inSection = true;
            break;
        case LineKind::KeyValue:
            if (inSection) {
                document[section][name] = value;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

std::vector<std::string> SettingsReader::readLines() {
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    const std::size_t size = end > 0 ? static_cast<std::size_t>(end) : 0;
    file.seekg(0, std::ios::beg);

    bool byteOrderMark = false;
    if (size >= 3) {
        char mark[3] = {};
        file.read(mark, 3);
        byteOrderMark = static_cast<unsigned char>(mark[0]) == 0xEF &&
                        static_cast<unsigned char>(mark[1]) == 0xBB &&
                        static_cast<unsigned char>(mark[2]) == 0xBF;
    }
    // Bytes a short read leaves unfilled stay zero and are dropped below like any NUL.
    std::string buffer(size, '\0');
    file.clear();
    file.seekg(byteOrderMark ? 3 : 0, std::ios::beg);
    file.read(buffer.data(), static_cast<std::streamsize>(size));
    file.close();

    std::vector<std::string> lines;
    if (size == 0) {
        return lines;
    }
    std::string current;
    current.reserve(50);
    for (const char c : buffer) {
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\0' && c != '\r') {
            current += c;
        }
    }
    lines.push_back(current);
    return lines;
}

LineKind SettingsReader::parseLine(std::string line, std::string& name, std::string& value) {
    name.clear();
    value.clear();
    line = settings::trim(line);
    if (line.empty()) {
        return LineKind::Empty;
    }
    if (line[0] == ';') {
        return LineKind::Comment;
    }
    if (line[0] == '[' && parseSectionHeader(line, name)) {
        return LineKind::Section;
    }
    // An escaped '=' belongs to the key, so it must not be taken for the separator.
    const std::size_t separator = replaceEscapedEquals(line, "  ").find('=');
    if (separator == std::string::npos) {
        return LineKind::Other;
    }
    name = replaceEscapedEquals(settings::trim(line.substr(0, separator)), "=");
    value = settings::trim(line.substr(separator + 1));
    return LineKind::KeyValue;
}
