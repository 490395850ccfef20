// Textures stored inside a model file, turned into GL textures.
#include "graphics/EmbeddedTexture.h"

#include "app/Log.h"

#include <assimp/texture.h>
#include <stb_image.h>

#include <vector>

namespace ev::graphics {

namespace {
std::shared_ptr<Texture> fromCompressed(const aiTexture& embedded) {
    auto texture = std::make_shared<Texture>();
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(embedded.pcData),
                              static_cast<int>(embedded.mWidth), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        log::error("Could not decode embedded texture: ", embedded.mFilename.C_Str());
        return texture;
    }
    texture->loadFromData(width, height, pixels);
    stbi_image_free(pixels);
    return texture;
}

std::shared_ptr<Texture> fromTexels(const aiTexture& embedded) {
    const size_t count = static_cast<size_t>(embedded.mWidth) * embedded.mHeight;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const aiTexel& t = embedded.pcData[i];
        rgba[4 * i + 0] = t.r;
        rgba[4 * i + 1] = t.g;
        rgba[4 * i + 2] = t.b;
        rgba[4 * i + 3] = t.a;
    }
    auto texture = std::make_shared<Texture>();
    texture->loadFromData(static_cast<int>(embedded.mWidth), static_cast<int>(embedded.mHeight), rgba.data());
    return texture;
}
} // namespace

std::shared_ptr<Texture> makeEmbeddedTexture(const aiTexture& embedded) {
    return embedded.mHeight == 0 ? fromCompressed(embedded) : fromTexels(embedded);
}

} // namespace ev::graphics
