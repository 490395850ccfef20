// Whole-file text reading for the shader sources.
#include "graphics/TextFile.h"

#include <fstream>
#include <iostream>

namespace ev::graphics {

// Reads line by line, putting back the line feed getline strips. The end shows only once a read
// hits it, so an empty file gives one "\n".
std::string readTextFile(const char* path) {
    std::ifstream stream(path);
    if (!stream.is_open()) {
        std::cerr << "Could not read file " << path << ". File does not exist." << std::endl;
        return {};
    }
    std::string text;
    std::string line;
    while (!stream.eof()) {
        std::getline(stream, line);
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace ev::graphics
