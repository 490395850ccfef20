// Where a program's run-time files live.
#include "app/AssetRoot.h"

namespace ev::app {

namespace {
std::string withoutTrailingSlashes(std::string folder) {
    // The size test comes first, so an empty string never reaches back() and a lone "/" survives;
    // "/tmp/x//" becomes "/tmp/x".
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}
} // namespace

AssetRoot::AssetRoot(std::string folder) : root(withoutTrailingSlashes(std::move(folder))) {}

std::string AssetRoot::path(const std::string& relative) const {
    for (const auto& [name, replacement] : replaced) {
        // The slash is part of the match: "shader" catches "shader/a.frag" but not
        // "shaders/a.frag".
        if (relative.compare(0, name.size() + 1, name + "/") == 0) {
            return replacement + relative.substr(name.size());
        }
    }
    return root + "/" + relative;
}

AssetRoot AssetRoot::withFolder(const std::string& name, std::string replacement) const {
    AssetRoot copy = *this;
    // An existing entry is overwritten because path() takes the first match, so a second one
    // appended for the same name would never be reached.
    for (auto& [replacedName, folder] : copy.replaced) {
        if (replacedName == name) {
            folder = withoutTrailingSlashes(std::move(replacement));
            return copy;
        }
    }
    copy.replaced.emplace_back(name, withoutTrailingSlashes(std::move(replacement)));
    return copy;
}

} // namespace ev::app
