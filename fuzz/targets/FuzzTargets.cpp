// The table of fuzz targets.
#include "targets/FuzzTargets.h"

#include <cstring>

namespace ev::fuzz {

// Keeps the table in a static built on first use, so the pointers findTarget() returns stay valid
// until exit; an unknown name gives null.
const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"settings", &settingsTarget, &settingsVerdict},
        {"image", &imageTarget, &imageVerdict},
        {"wav", &wavTarget, &wavVerdict},
    };
    return all;
}

const Target* findTarget(const char* name) {
    for (const Target& target : targets()) {
        if (std::strcmp(target.name, name) == 0) {
            return &target;
        }
    }
    return nullptr;
}

} // namespace ev::fuzz
