// Where a program's run-time files live: a folder, "assets" under the working
// directory unless a tool, a test or a benchmark names another. Paths are the
// folder, a slash and the path inside it, so the demo's own paths read exactly
// "assets/shader/gBuffer.vert" as they always have. A subfolder can be taken from
// somewhere else (a benchmark swaps in trivial shaders and keeps the models).
//
//     app::AssetRoot assets;                          // "assets"
//     assets.path("shader/gBuffer.vert");             // "assets/shader/gBuffer.vert"
//     app::AssetRoot copy("/tmp/x/assets");           // a copied tree
//     assets.withFolder("shader", "/tmp/flat").path("shader/a.frag"); // "/tmp/flat/a.frag"
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ev::app {

class AssetRoot {
public:
    AssetRoot() = default;
    // Trailing slashes of `folder` are dropped (except a lone "/").
    explicit AssetRoot(std::string folder);

    const std::string& folder() const { return root; }
    // `relative` inside the root: "<folder>/<relative>", or inside the folder put in place of its
    // first component.
    std::string path(const std::string& relative) const;
    // The same root with its subfolder `name` read from `replacement` instead.
    AssetRoot withFolder(const std::string& name, std::string replacement) const;

private:
    std::string root = "assets";
    std::vector<std::pair<std::string, std::string>> replaced; // subfolder name, folder used instead
};

} // namespace ev::app
