// A 2D image texture with fixed sampling (repeat, trilinear), filled from an
// image file decoded by stb_image or from raw RGBA pixels. It never deletes its
// GL name: textures live until the context goes away.
#pragma once

#include <GL/glew.h>

#include <string>

namespace ev::graphics {

class Texture {
public:
    Texture();

    // Decodes the file and uploads it with a full mip chain; false when the file
    // cannot be decoded (nothing is logged). The path is recorded either way and
    // the texture stays bound to unit 0.
    bool load(const std::string& path);
    // Uploads width × height RGBA pixels (4 bytes each); the caller keeps the array.
    bool loadFromData(int width, int height, const unsigned char* data);

    // Units above 31 are ignored.
    void bind(unsigned int unit) const;
    static void unbind();

    std::string getPath() const { return path; }
    GLuint getId() const { return id; }

private:
    void upload(int width, int height, int channels, const unsigned char* pixels);

    GLuint id = 0;
    std::string path;
};

} // namespace ev::graphics
