// The process-wide map from image path to texture.
#include "graphics/TextureCache.h"

namespace ev::graphics {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

std::shared_ptr<Texture> TextureCache::get(const char* path) {
    return get(std::string(path ? path : ""));
}

std::shared_ptr<Texture> TextureCache::get(const std::string& path) {
    auto found = textures.find(path);
    if (found != textures.end()) {
        return found->second;
    }
    auto texture = std::make_shared<Texture>();
    texture->load(path);
    textures.emplace(path, texture);
    return texture;
}

void TextureCache::reloadAll() {
    for (auto& [path, texture] : textures) {
        texture->load(path);
    }
}

} // namespace ev::graphics
