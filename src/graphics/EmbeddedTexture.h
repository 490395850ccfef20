// Textures stored inside a model file, turned into GL textures.
#pragma once

#include "graphics/Texture.h"

#include <memory>

struct aiTexture;

namespace ev::graphics {

// A new texture (not cached) holding the embedded image. Raw texels (stored
// B, G, R, A) are reordered to RGBA; a compressed image (height 0: a whole image
// file in memory) is decoded first if it is a PNG. An image that is not a PNG or
// cannot be decoded is reported and leaves the texture without an image.
std::shared_ptr<Texture> makeEmbeddedTexture(const aiTexture& embedded);

} // namespace ev::graphics
