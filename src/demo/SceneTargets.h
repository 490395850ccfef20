// The scene's render targets: the shadow map, nine window-sized colour targets
// and the G-buffer, with one table that gives each colour target its look-up
// name and its place in a resize. Creation, resize and look-up by name all go
// through the table; the frame's passes use the members.
#pragma once

#include "graphics/Framebuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/ShadowMap.h"

#include <memory>
#include <string>

struct SceneTargets {
    using Target = std::unique_ptr<ev::graphics::Framebuffer>;

    // Which colour targets a resize step takes: the scene resizes the first two, then its
    // bloom chain and post-processing steps, then the rest.
    enum class ResizeStep { BeforeBloom, AfterBloom };

    // The shadow map at `shadowMapSize`, every colour target at width × height in the table's
    // order, then the G-buffer.
    void create(int shadowMapSize, int width, int height);
    // The colour targets of `step`, in their resize order; the G-buffer goes with AfterBloom.
    void resize(ResizeStep step, int width, int height);
    // The colour target for a look-up name ("lighting", "ssaoBlur", "spare1", ...); null when unknown.
    const ev::graphics::Framebuffer* find(const std::string& name) const;

    std::unique_ptr<ev::graphics::ShadowMap> shadowMap;
    Target lighting;
    Target tonemap;
    Target chromatic;
    Target spare1;
    Target grain;
    Target spare2;
    Target ssao;
    Target ssaoBlur;
    Target spare3;
    std::unique_ptr<ev::graphics::GBuffer> gBuffer;
};
