// Whole-file text reading for the shader sources.
#pragma once

#include <string>

namespace ev::graphics {

// The file's lines, each ended with a line feed (so a file that ends with a
// line feed yields one extra empty line). A file that cannot be opened is
// reported on standard error and gives an empty string.
std::string readTextFile(const char* path);

} // namespace ev::graphics
