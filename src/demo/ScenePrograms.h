// The scene's shader programs: a member for each, and one table that gives each
// its look-up name, its two stage files (in the asset root's shader/ folder)
// and the uniforms set once after linking. Building and look-up by name both go
// through the table; the frame's passes use the members.
#pragma once

#include "app/AssetRoot.h"
#include "graphics/ShaderProgram.h"

#include <memory>
#include <string>
#include <vector>

struct ScenePrograms {
    using Program = std::shared_ptr<ev::graphics::ShaderProgram>;

    // Builds every program of the table, in its order, from the files in the asset root's
    // shader/ folder: stages compiled, program linked, one-time uniforms set.
    void build(const ev::app::AssetRoot& assets);
    // The program for a look-up name ("depth", "gBuffer", "chromatic", ...); null when unknown.
    Program find(const std::string& name) const;
    // Every program, in the table's order.
    std::vector<Program> all() const;
    // Another program from the stage files the named one uses now (after a studio reload,
    // the edited ones), with `defines` in its fragment stage and the named program's
    // one-time uniforms set. Null for an unknown name or when it fails to build.
    Program buildVariant(const std::string& name, const std::string& defines) const;

    Program basic;
    Program grid;
    Program tonemap;
    Program depth;
    Program debugDepth;
    Program lut;
    Program chromaticAberration;
    Program grain;
    Program crt;
    Program gBuffer;
    Program gBufferDepth;
    Program ssao;
    Program ssaoBlur;
    Program lightShape;
    Program lighting;
};
