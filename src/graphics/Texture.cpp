// A 2D image texture filled from an image file (stb_image) or raw RGBA pixels.
#include "graphics/Texture.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/DecodedImage.h"
#include "graphics/GlCheck.h"

#include <algorithm>
#include <vector>

namespace ev::graphics {

namespace {
// Creates GL textures and fills them from decoded image files or from pixels in memory. load()
// binds the texture, decodes, then hands the pixels to upload(), which relies on that binding;
// loadFromData() uploads by itself. Both routes rebuild the mip chain and set imagePresent, which
// is never cleared again.
constexpr unsigned int kHighestUnit = 31;

// Decoded rows are tightly packed, so rows of an odd byte length need alignment 1.
class UnpackAlignment {
public:
    // Pixel store state belongs to the context, so the old value is saved here and restored on
    // destruction, or later uploads would inherit this one. With alignment 4, a 3-pixel RGB row of
    // 9 bytes would be read as 12.
    explicit UnpackAlignment(GLint alignment) {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    ~UnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
    UnpackAlignment(const UnpackAlignment&) = delete;
    UnpackAlignment& operator=(const UnpackAlignment&) = delete;

private:
    GLint previous = 4;
};
} // namespace

Texture::Texture() {
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // This filter samples from mip levels, so the texture stays incomplete until an upload
    // generates them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
}

int Texture::largestImageSide() {
    GLint driverLimit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverLimit);
    // If the query leaves the limit at 0, the fixed cap is used alone.
    return driverLimit > 0 ? std::min<int>(driverLimit, DecodedImage::kSaneLargestSide)
                           : DecodedImage::kSaneLargestSide;
}

bool Texture::load(const std::string& path) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    const DecodedImage image = DecodedImage::fromFile(path, 3, largestImageSide());
    this->path = path;
    if (!image.ok()) {
        const std::string failure = "Could not load texture " + path + ": " + image.error();
        log::error(failure);
        app::LoadReport::add(failure);
        return false;
    }
    // The pixels were requested as three channels whatever the file holds; the file's own count
    // only lets upload() choose between a red and an RGB texture.
    upload(image.getWidth(), image.getHeight(), image.getChannelsInFile(), image.data());
    return true;
}

void Texture::upload(int width, int height, int channels, const unsigned char* pixels) {
    const UnpackAlignment alignment(1);
    if (channels != 1) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    } else {
        // stb expands grey to three equal channels; a red texture takes one of them.
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        std::vector<unsigned char> red(count);
        for (size_t i = 0; i < count; ++i) {
            red[i] = pixels[3 * i];
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, red.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    imagePresent = true;
}

bool Texture::loadFromData(int width, int height, const unsigned char* data) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, id);
    const GLenum format = GL_RGBA;
    EV_CHECK_GL_CALL("src/Texture", glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format,
                                                 GL_UNSIGNED_BYTE, data));
    glGenerateMipmap(GL_TEXTURE_2D);
    imagePresent = true;
    return true;
}

void Texture::bind(unsigned int unit) const {
    // Returning early leaves the active unit and its binding as they were: unit 31 is accepted, 32
    // changes nothing.
    if (unit > kHighestUnit) {
        return;
    }
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id);
}

void Texture::unbind() {
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace ev::graphics
