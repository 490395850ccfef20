// How the end-to-end tests see a GL error in a program they ran.
#include "support/GlErrorLines.h"

#include <sstream>

namespace ev::test {

namespace {
void collect(const std::string& text, std::initializer_list<const char*> markers,
             std::vector<std::string>& found) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const char* marker : markers) {
            if (line.find(marker) != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
    }
}
} // namespace

std::vector<std::string> glErrorLines(const std::string& standardError, const std::string& standardOutput) {
    std::vector<std::string> found;
    // Mesa names the error by its enum even where a build words its prefix differently.
    collect(standardError, {"Mesa: User error", "GL_INVALID"}, found);
    collect(standardOutput, {"OpenGL error"}, found);
    return found;
}

} // namespace ev::test
