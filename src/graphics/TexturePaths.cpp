// How the texture references written in a model file become paths on disk.
#include "graphics/TexturePaths.h"

#include <cctype>

namespace ev::graphics::texturepaths {

// Works on path text alone, without touching the disk or keeping state: one function cuts a
// reference down to its name, one tests that the name cannot climb out of a directory, and one
// derives a roughness path by swapping a word.
std::string fileNameOf(const std::string& reference) {
    const size_t slash = reference.find_last_of('\\');
    return slash == std::string::npos ? reference : reference.substr(slash + 1);
}

namespace {
bool isAbsolute(const std::string& name) {
    if (!name.empty() && name[0] == '/') {
        return true;
    }
    // The cast matters because isalpha is undefined for negative char values.
    return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// Compares whole components between forward slashes, so "a/../b" is caught while "a..b" passes.
bool hasParentComponent(const std::string& name) {
    size_t start = 0;
    // Equality admits the empty component after a trailing slash; the next start is then past the
    // size, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool replaceFirst(std::string& text, const std::string& word, const std::string& by) {
    const size_t at = text.find(word);
    if (at == std::string::npos) {
        return false;
    }
    text.replace(at, word.size(), by);
    return true;
}
} // namespace

bool staysInsideDirectory(const std::string& fileName) {
    return !isAbsolute(fileName) && !hasParentComponent(fileName);
}

std::string roughnessPathFor(const std::string& diffusePath) {
    std::string path = diffusePath;
    if (!replaceFirst(path, "basecolor", "roughness")) {
        replaceFirst(path, "emissive", "roughness");
    }
    return path;
}

} // namespace ev::graphics::texturepaths
