// The process-wide map from image path to texture, so that every file is
// decoded once per run however many materials name it.
#pragma once

#include "graphics/Texture.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace ev::graphics {

class TextureCache {
public:
    static TextureCache& instance();

    // The texture for `path`, loading it on the first request. A file that cannot
    // be decoded is kept as an imageless texture and never retried; every later
    // request for it adds it to the current load report again (it is logged once).
    std::shared_ptr<Texture> get(const char* path);
    std::shared_ptr<Texture> get(const std::string& path);

    // Decodes every cached file again into the texture it already has, so that everybody
    // holding one sees the new image. Entries are never evicted: their GL names live on,
    // and the materials that share them need not be rebuilt.
    void reloadAll();

private:
    TextureCache() = default;

    std::unordered_map<std::string, std::shared_ptr<Texture>> textures;
};

} // namespace ev::graphics
