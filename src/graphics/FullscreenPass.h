// The quad that every screen-space step draws: four vertices over the viewport
// and a plain textured-copy program (quadRender.vert/.frag). One instance is
// shared by the whole process; other holders refer to its GL names.
#pragma once

#include "app/AssetRoot.h"
#include "graphics/ShaderProgram.h"

#include "PlatformGl.h"
#include <glm/glm.hpp>

namespace ev::graphics {

struct FullscreenPassParams {
    // Half the quad's extent in units of the viewport; (0.5, 0.5) covers it exactly.
    glm::vec2 halfSize{0.5f, 0.5f};
    // Handed to the bound program as the vec3 uniform "quadColor" (if it has one).
    glm::vec3 color{1.0f, 1.0f, 1.0f};
};

class FullscreenPass : public ShaderProgram {
public:
    // Builds a quad and a program of its own from the asset root's shaders, which this object owns.
    FullscreenPass(const app::AssetRoot& assets = app::AssetRoot());
    // Refers to the other pass's program, vertex array and buffer without owning them.
    FullscreenPass(const FullscreenPass& other);
    // Releases what this pass owns, then refers to the other pass's names.
    FullscreenPass& operator=(const FullscreenPass& other);
    ~FullscreenPass();

    // The process-wide pass, built on the first call from `assets` (a GL context must be
    // current); later calls return that pass whatever they are given.
    static FullscreenPass& shared(const app::AssetRoot& assets = app::AssetRoot());

    // Draws the quad into the bound framebuffer and viewport. With useOwnProgram the
    // copy program samples unit 0 ("inTex"); otherwise the caller's program is used.
    // Unless keepBlend, blending is off for the draw and switched on afterwards.
    void render(bool useOwnProgram, bool keepBlend, const FullscreenPassParams& params);

    GLuint getVao() const { return vao; }

private:
    void createGeometry();
    void buildProgram(const app::AssetRoot& assets);
    void releaseGeometry();
    void uploadQuad(const glm::vec2& halfSize) const;

    GLuint vao = 0;
    GLuint vbo = 0;
    bool ownsGeometry = true;
};

} // namespace ev::graphics
