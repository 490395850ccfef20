// The window's back buffer written as a PNG.
#include "Screenshot.h"

#include <GL/glew.h>
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace ev::studio {

// Rounds to the millisecond, so 12.3456 gives "12.346"; two shots within the same millisecond get
// the same name.
std::string Screenshot::nameFor(double time) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", time);
    return text;
}

bool Screenshot::write(const std::string& path, int width, int height, std::string& error) {
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, failure);
    }
    // Three bytes a pixel and no padding; the cast comes first so that the product is not computed
    // in int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // With an alignment of 4, a row of 1366 pixels (4098 bytes) would be padded to 4100 and the
    // rows would overrun the buffer. The old alignment is put back after the read.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL's rows start at the bottom; PNG's at the top.
    const int stride = width * 3;
    const unsigned char* lastRow = pixels.data() + static_cast<size_t>(height - 1) * stride;
    // Written beside the target and then renamed, so that a failed write leaves no half picture
    // under the final name.
    const std::string partial = path + ".partial";
    if (!stbi_write_png(partial.c_str(), width, height, 3, lastRow, -stride)) {
        error = "cannot write " + partial;
        return false;
    }
    std::filesystem::rename(partial, path, failure);
    if (failure) {
        error = "cannot rename " + partial + ": " + failure.message();
        return false;
    }
    return true;
}

} // namespace ev::studio
