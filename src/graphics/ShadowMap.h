// A square depth-only target that the shadow pass renders a light's view into.
#pragma once

#include "PlatformGl.h"

namespace ev::graphics {

class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();

    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds and sets a transparent clear colour; the caller sets the viewport and clears.
    void bind() const;
    static void unbind();

    int size() const { return size_; }
    GLuint id() const { return id_; }
    GLuint depthTexture() const { return depthTexture_; }

private:
    int size_;
    GLuint id_ = 0;
    GLuint depthTexture_ = 0;
};

} // namespace ev::graphics
