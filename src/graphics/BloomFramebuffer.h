// The bloom chain: one framebuffer and a list of successively halved
// R11F_G11F_B10F textures that it renders into one level at a time.
#pragma once

#include "graphics/BloomMip.h"

#include "PlatformGl.h"

#include <vector>

namespace ev::graphics {

class BloomFramebuffer {
public:
    BloomFramebuffer(int width, int height, int mipCount);
    ~BloomFramebuffer();

    BloomFramebuffer(const BloomFramebuffer&) = delete;
    BloomFramebuffer& operator=(const BloomFramebuffer&) = delete;

    // As a colour target's bind: viewport to the source size, clear, black and fill.
    void bind() const;
    static void unbind();
    // Replaces the framebuffer and every level with new ones for the new size.
    void resize(int width, int height, int mipCount);

    const std::vector<BloomMip>& mips() const { return mips_; }
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void create(int mipCount);
    void buildChain();
    void release();

    GLuint id_ = 0;
    std::vector<BloomMip> mips_;
    int width_;
    int height_;
};

} // namespace ev::graphics
