// Bloom after Jimenez, "Next Generation Post Processing in Call of Duty: Advanced
// Warfare" (SIGGRAPH 2014): the lit image is filtered down a chain of halved
// levels (13-tap filter) and back up with additive 3 × 3 tent filtering; level 0
// ends up holding the bloom image.
#pragma once

#include "app/AssetRoot.h"
#include "graphics/BloomFramebuffer.h"
#include "graphics/FullscreenPass.h"
#include "graphics/ShaderProgram.h"

#include "PlatformGl.h"
#include <glm/glm.hpp>

#include <memory>

namespace ev::graphics {

class BloomPostProcess {
public:
    // The filter programs come from the asset root's shaders; the quad is the shared pass.
    BloomPostProcess(int width, int height, const app::AssetRoot& assets = app::AssetRoot());

    // Runs both sweeps on `srcTexture`; leaves framebuffer 0 bound, the viewport at
    // the source size and blending off with the usual alpha blend function.
    void render(GLuint srcTexture, double filterRadius);
    GLuint bloomTexture() const;
    void resize(int width, int height);

    glm::vec2 getViewportSize() const { return viewportSize; }
    const BloomFramebuffer& getFramebuffer() const { return *framebuffer; }
    std::shared_ptr<ShaderProgram> getDownsampleProgram() const { return downsampleProgram; }
    std::shared_ptr<ShaderProgram> getUpsampleProgram() const { return upsampleProgram; }

private:
    void downsample(GLuint srcTexture);
    void upsample(double filterRadius);
    void drawInto(const BloomMip& mip, bool keepBlend);

    glm::vec2 viewportSize;
    std::shared_ptr<BloomFramebuffer> framebuffer;
    std::shared_ptr<ShaderProgram> downsampleProgram;
    std::shared_ptr<ShaderProgram> upsampleProgram;
    FullscreenPass quad;
    int mipCount = 12;
};

} // namespace ev::graphics
