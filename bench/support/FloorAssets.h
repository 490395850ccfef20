// The assets of the floor of the frame benchmark: a throwaway shader folder with a
// trivial stand-in for every shader file of the real one (same file name, same
// vertex inputs and fixed uniform locations, constant results), put in place of
// the real assets' shader/ folder; models, textures and settings stay the real
// ones. A scene built from it runs the same pass graph with next to no shading work.
#pragma once

#include "app/AssetRoot.h"

#include <filesystem>
#include <string>

namespace ev::bench {

class FloorAssets {
public:
    // `realAssets` is the real asset root. On failure ok() is false and error() says why.
    explicit FloorAssets(const app::AssetRoot& realAssets);
    // Removes the shader folder.
    ~FloorAssets();

    FloorAssets(const FloorAssets&) = delete;
    FloorAssets& operator=(const FloorAssets&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The real assets with the trivial shaders in place of their own.
    const app::AssetRoot& assets() const { return assets_; }

    // The trivial stand-in for a shader file name; empty when there is none.
    static std::string standIn(const std::string& fileName);

private:
    void populate(const std::filesystem::path& realShaders);

    std::filesystem::path shaders_;
    app::AssetRoot assets_;
    std::string error_;
};

} // namespace ev::bench
