// The scene's render targets: the shadow map, nine colour targets and the
// G-buffer, with one table that gives each colour target its look-up name, its
// size (the window's, or half of it for ambient occlusion) and its place in a
// resize. Creation, resize and look-up by name all go through the table; the
// frame's passes use the members.
#pragma once

#include "graphics/Framebuffer.h"
#include "graphics/GBuffer.h"
#include "graphics/ShadowMap.h"

#include <glm/vec2.hpp>

#include <memory>
#include <string>

struct SceneTargets {
    using Target = std::unique_ptr<ev::graphics::Framebuffer>;

    // Which colour targets a resize step takes: the scene resizes the first two, then its
    // bloom chain and post-processing steps, then the rest.
    enum class ResizeStep { BeforeBloom, AfterBloom };

    // The shadow map at `shadowMapSize`, every colour target at its size for a width × height
    // window in the table's order, then the G-buffer.
    void create(int shadowMapSize, int width, int height);
    // Ambient occlusion is smooth and blurred anyway: it is computed at half the frame's size
    // (a quarter of the pixels) and brought back to full size by the lighting pass, which weighs
    // the occlusion texels by how close their depth lies to the pixel's.
    static glm::ivec2 occlusionSize(int width, int height) { return {(width + 1) / 2, (height + 1) / 2}; }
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
