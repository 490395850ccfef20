// A 2D image texture with fixed sampling (repeat, trilinear), filled from an
// image file decoded by stb_image or from raw RGBA pixels. It never deletes its
// GL name: textures live until the context goes away.
#pragma once

#include "PlatformGl.h"

#include <string>

namespace ev::graphics {

class Texture {
public:
    Texture();

    // Decodes the file and uploads it with a full mip chain. The header is read
    // first: a file that is not a PNG image, or whose image is larger than the GL (or
    // a sane bound) takes, is refused before decoding. A failure is logged and added
    // to the current load report, the texture keeps the image it had, and false is
    // returned. The path is recorded either way; the texture stays bound to unit 0.
    bool load(const std::string& path);
    // Uploads width × height RGBA pixels (4 bytes each); the caller keeps the array.
    bool loadFromData(int width, int height, const unsigned char* data);

    // The largest width or height an image file may declare: the context's
    // GL_MAX_TEXTURE_SIZE, capped at DecodedImage::kSaneLargestSide.
    static int largestImageSide();

    // Units above 31 are ignored.
    void bind(unsigned int unit) const;
    static void unbind();

    std::string getPath() const { return path; }
    GLuint getId() const { return id; }
    // False until an image was uploaded; such a texture samples as black.
    bool hasImage() const { return imagePresent; }

private:
    void upload(int width, int height, int channels, const unsigned char* pixels);

    GLuint id = 0;
    std::string path;
    bool imagePresent = false;
};

} // namespace ev::graphics
