// A throwaway assets/ folder with trivial shaders, for the frame benchmark's floor.
#include "FloorAssets.h"

#include <chrono>
#include <fstream>
#include <map>

namespace ev::bench {

namespace fs = std::filesystem;

namespace {

// Full-screen quad stage, as quadRender.vert; the screen-space passes of the lighting
// pipeline also receive the camera matrices at their fixed locations.
const char* kQuadVertex = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
out vec2 TexCoords;
void main() { TexCoords = uv; gl_Position = vec4(position, 1.0); }
)";
const char* kScreenSpaceVertex = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
out vec2 TexCoords;
void main() { TexCoords = uv; gl_Position = vec4(position, 1.0); }
)";
// Mesh stages: the real transform, so that the same pixels are covered.
const char* kMeshVertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 5) uniform mat4 model;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
void main() { gl_Position = projection * view * model * vec4(aPosition, 1.0); }
)";
const char* kLightShapeVertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 5) uniform mat4 modelMatrix;
layout(location = 6) uniform mat4 projection;
layout(location = 7) uniform mat4 view;
void main() { gl_Position = projection * view * modelMatrix * vec4(aPosition, 1.0); }
)";
const char* kDepthVertex = R"(#version 450 core
layout(location = 0) in vec3 aPosition;
layout(location = 5) uniform mat4 model;
uniform mat4 lightSpaceMatrix;
void main() { gl_Position = lightSpaceMatrix * model * vec4(aPosition, 1.0); }
)";
const char* kDepthFragment = R"(#version 450 core
layout(location = 1) uniform vec3 tint;
void main() {}
)";
// Mesh fragment stages receive the material tint at its fixed location.
const char* kMeshFragment = R"(#version 450 core
layout(location = 1) uniform vec3 tint;
out vec4 FragColor;
void main() { FragColor = vec4(1.0); }
)";
const char* kGBufferFragment = R"(#version 450 core
layout(location = 1) uniform vec3 tint;
layout(location = 0) out vec4 outPosition;
layout(location = 1) out vec4 outNormal;
layout(location = 2) out vec4 outDiffuseRoughness;
layout(location = 3) out vec4 outLightSpacePosition;
layout(location = 4) out vec4 outViewNormal;
layout(location = 5) out vec4 outViewPosition;
void main() {
    outPosition = vec4(0.0, 0.0, -1.0, 1.0);
    outNormal = vec4(0.0, 1.0, 0.0, 1.0);
    outDiffuseRoughness = vec4(0.5);
    outLightSpacePosition = vec4(0.0, 0.0, 0.0, 1.0);
    outViewNormal = vec4(0.0, 0.0, 1.0, 1.0);
    outViewPosition = vec4(0.0, 0.0, -1.0, 1.0);
}
)";
const char* kColourFragment = R"(#version 450 core
layout(location = 0) out vec4 FragColor;
void main() { FragColor = vec4(0.5, 0.5, 0.5, 1.0); }
)";
const char* kDownsampleFragment = R"(#version 450 core
layout(location = 0) out vec3 downsampled;
void main() { downsampled = vec3(0.5); }
)";
const char* kUpsampleFragment = R"(#version 450 core
layout(location = 0) out vec3 upsampled;
void main() { upsampled = vec3(0.5); }
)";

const std::map<std::string, const char*>& standIns() {
    static const std::map<std::string, const char*> table = {
        {"area_ligh_vis.frag", kColourFragment},
        {"area_ligh_vis.vert", kLightShapeVertex},
        {"area_light_ggx.frag", kColourFragment},
        {"area_light_ggx.vert", kScreenSpaceVertex},
        {"chromatic_aberration.frag", kColourFragment},
        {"debugDepthShader.frag", kColourFragment},
        {"debugDepthShader.vert", kQuadVertex},
        {"depthShader.frag", kDepthFragment},
        {"depthShader.vert", kDepthVertex},
        {"downsample.frag", kDownsampleFragment},
        {"gBuffer.frag", kGBufferFragment},
        {"gBuffer.vert", kMeshVertex},
        {"grain.frag", kColourFragment},
        {"grid.frag", kMeshFragment},
        {"grid.vert", kMeshVertex},
        {"lut.frag", kColourFragment},
        {"par.frag", kColourFragment},
        {"par.vert", kQuadVertex},
        {"quadRender.frag", kColourFragment},
        {"quadRender.vert", kQuadVertex},
        {"shader.frag", kMeshFragment},
        {"shader.vert", kMeshVertex},
        {"simple.frag", kMeshFragment},
        {"ssao.frag", kColourFragment},
        {"ssao_blur.frag", kColourFragment},
        {"tonemap.frag", kColourFragment},
        {"upsample.frag", kUpsampleFragment},
    };
    return table;
}

} // namespace

std::string FloorAssets::standIn(const std::string& fileName) {
    const auto found = standIns().find(fileName);
    return found == standIns().end() ? std::string() : std::string(found->second);
}

FloorAssets::FloorAssets(const fs::path& realAssets) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = fs::temp_directory_path() / ("ember-vale-floor-" + std::to_string(stamp));
    std::error_code failed;
    fs::create_directories(root_ / "assets" / "shader", failed);
    if (failed) {
        error_ = "cannot create " + (root_ / "assets" / "shader").string() + ": " + failed.message();
        return;
    }
    populate(fs::absolute(realAssets));
}

FloorAssets::~FloorAssets() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void FloorAssets::populate(const fs::path& realAssets) {
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(realAssets, failed)) {
        const std::string name = entry.path().filename().string();
        if (name != "shader") {
            fs::create_symlink(entry.path(), root_ / "assets" / name, failed);
        }
        if (failed) {
            error_ = "cannot link " + entry.path().string() + ": " + failed.message();
            return;
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(realAssets / "shader", failed)) {
        const std::string name = entry.path().filename().string();
        const std::string source = standIn(name);
        if (source.empty()) {
            error_ = "no trivial stand-in for shader " + name;
            return;
        }
        std::ofstream(root_ / "assets" / "shader" / name) << source;
    }
    if (failed) {
        error_ = "cannot list " + realAssets.string() + ": " + failed.message();
    }
}

} // namespace ev::bench
