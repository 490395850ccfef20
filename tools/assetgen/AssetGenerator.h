// Writes every generated model and texture under an asset root: models/test2.fbx
// (the hall), models/test3.fbx (the vale), models/neonsign.fbx and the textures
// they and the post-processing read.
#pragma once

#include <string>
#include <vector>

namespace ev::assetgen {

class AssetGenerator {
public:
    explicit AssetGenerator(std::string assetRoot);

    // Generates everything; reports each failure on standard error and returns
    // false when any file could not be written.
    bool run();

    // Every file run() writes, relative to the asset root.
    static std::vector<std::string> outputs();

private:
    bool writeModels();
    bool writeTextures();

    std::string root;
};

} // namespace ev::assetgen
