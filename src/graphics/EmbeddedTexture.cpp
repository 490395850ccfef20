// Textures stored inside a model file, turned into GL textures.
#include "graphics/EmbeddedTexture.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/DecodedImage.h"

#include <assimp/texture.h>

#include <vector>

namespace ev::graphics {

namespace {
// Embedded images come from the model file, as untrusted as any file: the same header check and bound.
std::shared_ptr<Texture> fromCompressed(const aiTexture& embedded) {
    // Created before decoding, so a refused image still gives the caller a non-null texture, just
    // without pixels.
    auto texture = std::make_shared<Texture>();
    // For a compressed image mWidth is the length of the file in bytes, not a width in texels, so
    // it is passed as the size. Four channels are asked for, which gives loadFromData the same
    // layout that fromTexels builds.
    const DecodedImage image =
        DecodedImage::fromMemory(reinterpret_cast<const unsigned char*>(embedded.pcData), embedded.mWidth, 4,
                                 Texture::largestImageSide());
    if (!image.ok()) {
        const std::string failure = std::string("Could not decode embedded texture: ") +
                                    embedded.mFilename.C_Str() + ": " + image.error();
        log::error(failure);
        app::LoadReport::add(failure);
        return texture;
    }
    texture->loadFromData(image.getWidth(), image.getHeight(), image.data());
    return texture;
}

std::shared_ptr<Texture> fromTexels(const aiTexture& embedded) {
    const unsigned int largest = static_cast<unsigned int>(Texture::largestImageSide());
    // Tested before the buffer is allocated and while the sides are still unsigned: a side too big
    // for an int is refused here instead of turning negative in the casts below.
    if (embedded.mWidth > largest || embedded.mHeight > largest) {
        const std::string failure = std::string("Could not use embedded texture: ") +
                                    embedded.mFilename.C_Str() + ": " + std::to_string(embedded.mWidth) +
                                    "x" + std::to_string(embedded.mHeight) +
                                    " texels, more than the GL takes";
        log::error(failure);
        app::LoadReport::add(failure);
        return std::make_shared<Texture>();
    }
    // Widened before multiplying, so the product is not computed in 32 bits.
    const size_t count = static_cast<size_t>(embedded.mWidth) * embedded.mHeight;
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const aiTexel& t = embedded.pcData[i];
        // Copied member by member because the order in memory differs; texel 2 fills bytes 8 to
        // 11.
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

// Neither branch returns null, so a null test does not tell a caller that the image failed.
std::shared_ptr<Texture> makeEmbeddedTexture(const aiTexture& embedded) {
    return embedded.mHeight == 0 ? fromCompressed(embedded) : fromTexels(embedded);
}

} // namespace ev::graphics
