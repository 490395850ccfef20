// A throwaway assets/ folder with trivial shaders, for the frame benchmark's floor.
#include "FloorAssets.h"

#include <chrono>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

namespace ev::bench {

namespace fs = std::filesystem;

namespace {

// Builds a temporary folder holding one constant-output shader for each file of the real shader
// folder. The constructor picks a folder name, points assets_ at it, creates it and lets
// populate() write the files; the destructor deletes the folder, so whatever loads shaders through
// assets() must do so while the object lives. The sources come from a table keyed by file name and
// put together by small text builders. The first failure ends the work and leaves its reason in
// error_, which callers test through ok().
const char* const kVersion = "#version 450 core\n";

// Full-screen quad stage, as quadRender.vert; the screen-space passes of the lighting
// pipeline also receive the camera matrices at their fixed locations.
std::string quadVertex(bool cameraMatrices) {
    return std::string(kVersion) +
           "layout(location = 0) in vec3 position;\n"
           "layout(location = 1) in vec2 uv;\n" +
           (cameraMatrices ? "layout(location = 6) uniform mat4 projection;\n"
                             "layout(location = 7) uniform mat4 view;\n"
                           : "") +
           "out vec2 TexCoords;\n"
           "void main() { TexCoords = uv; gl_Position = vec4(position, 1.0); }\n";
}

// Mesh stages keep the real transform, so that the same pixels are covered.
std::string meshVertex(const std::string& model) {
    // The uniform's name varies (modelMatrix or model) but its location stays 5. The invariant
    // qualifier makes two programs with this same expression produce identical depths, so
    // gBufferDepth.vert and gBuffer.vert agree on each pixel.
    return std::string(kVersion) + "layout(location = 0) in vec3 aPosition;\n" +
           "layout(location = 5) uniform mat4 " + model + ";\n" +
           "layout(location = 6) uniform mat4 projection;\n"
           "layout(location = 7) uniform mat4 view;\n"
           "invariant gl_Position;\n"
           "void main() { gl_Position = projection * view * " +
           model + " * vec4(aPosition, 1.0); }\n";
}

// lightSpaceMatrix has no fixed location, so it must keep this name: the scene looks it up by
// name.
std::string depthVertex() {
    return std::string(kVersion) +
           "layout(location = 0) in vec3 aPosition;\n"
           "layout(location = 5) uniform mat4 model;\n"
           "uniform mat4 lightSpaceMatrix;\n"
           "void main() { gl_Position = lightSpaceMatrix * model * vec4(aPosition, 1.0); }\n";
}

// A constant to every output; mesh stages also receive the material tint at its fixed location.
std::string constantFragment(bool tint, const std::vector<std::pair<std::string, std::string>>& outputs) {
    std::string declarations = tint ? "layout(location = 1) uniform vec3 tint;\n" : "";
    std::string body;
    // Without outputs, as for the depth-only shaders, the loop adds nothing and main() stays
    // empty; the rasteriser still writes depth.
    for (size_t i = 0; i < outputs.size(); ++i) {
        declarations += "layout(location = " + std::to_string(i) + ") out " + outputs[i].first + " out" +
                        std::to_string(i) + ";\n";
        // The index ties declaration and assignment together: a first output {"vec3", "0.5"} gives
        // "layout(location = 0) out vec3 out0;" above and " out0 = vec3(0.5);" here.
        body += " out" + std::to_string(i) + " = " + outputs[i].first + "(" + outputs[i].second + ");";
    }
    return std::string(kVersion) + declarations + "void main() {" + body + " }\n";
}

const std::map<std::string, std::string>& standIns() {
    const std::pair<std::string, std::string> colour{"vec4", "0.5, 0.5, 0.5, 1.0"};
    // Built on the first call and kept until exit, so the iterators standIn() takes from two
    // separate calls belong to the same map.
    static const std::map<std::string, std::string> table = {
        {"area_ligh_vis.frag", constantFragment(false, {colour})},
        {"area_ligh_vis.vert", meshVertex("modelMatrix")},
        {"area_light_ggx.frag", constantFragment(false, {colour})},
        {"area_light_ggx.vert", quadVertex(true)},
        {"chromatic_aberration.frag", constantFragment(false, {colour})},
        {"debugDepthShader.frag", constantFragment(false, {colour})},
        {"debugDepthShader.vert", quadVertex(false)},
        {"depthShader.frag", constantFragment(true, {})},
        {"depthShader.vert", depthVertex()},
        {"downsample.frag", constantFragment(false, {{"vec3", "0.5"}})},
        {"gBuffer.frag", constantFragment(true, {{"vec4", "0.0, 0.0, -1.0, 1.0"},
                                                 {"vec4", "0.0, 1.0, 0.0, 1.0"},
                                                 {"vec4", "0.5"},
                                                 {"vec4", "0.0, 0.0, 0.0, 1.0"},
                                                 {"vec4", "0.0, 0.0, 1.0, 1.0"},
                                                 {"vec4", "0.0, 0.0, -1.0, 1.0"}})},
        {"gBuffer.vert", meshVertex("model")},
        {"gBufferDepth.frag", constantFragment(true, {})},
        {"gBufferDepth.vert", meshVertex("model")},
        {"grain.frag", constantFragment(false, {colour})},
        {"grid.frag", constantFragment(true, {colour})},
        {"grid.vert", meshVertex("model")},
        {"lut.frag", constantFragment(false, {colour})},
        {"par.frag", constantFragment(false, {colour})},
        {"par.vert", quadVertex(false)},
        {"quadRender.frag", constantFragment(false, {colour})},
        {"quadRender.vert", quadVertex(false)},
        {"shader.frag", constantFragment(true, {colour})},
        {"shader.vert", meshVertex("model")},
        {"simple.frag", constantFragment(true, {colour})},
        {"ssao.frag", constantFragment(false, {colour})},
        {"ssao_blur.frag", constantFragment(false, {colour})},
        {"tonemap.frag", constantFragment(false, {colour})},
        {"upsample.frag", constantFragment(false, {{"vec3", "0.5"}})},
    };
    return table;
}

} // namespace

std::string FloorAssets::standIn(const std::string& fileName) {
    const auto found = standIns().find(fileName);
    return found == standIns().end() ? std::string() : found->second;
}

FloorAssets::FloorAssets(const app::AssetRoot& realAssets) {
    // The tick count in the folder name keeps objects created at different moments from sharing a
    // folder.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    shaders_ = fs::temp_directory_path() / ("ember-vale-floor-shaders-" + std::to_string(stamp));
    assets_ = realAssets.withFolder("shader", shaders_.string());
    // With an error code, a failure is reported through error_ instead of an exception leaving the
    // constructor.
    std::error_code failed;
    fs::create_directories(shaders_, failed);
    if (failed) {
        error_ = "cannot create " + shaders_.string() + ": " + failed.message();
        return;
    }
    populate(realAssets.path("shader"));
}

FloorAssets::~FloorAssets() {
    std::error_code ignored;
    fs::remove_all(shaders_, ignored);
}

void FloorAssets::populate(const fs::path& realShaders) {
    std::error_code failed;
    // If the folder cannot be opened, the iterator equals the end iterator, the loop is skipped
    // and the check below it reports the failure.
    for (const fs::directory_entry& entry : fs::directory_iterator(realShaders, failed)) {
        const std::string name = entry.path().filename().string();
        const std::string source = standIn(name);
        // Table entries start with the version line and are never empty, so an empty source means
        // an unknown name. A shader added to the real folder needs a table entry, or the copy
        // stops here.
        if (source.empty()) {
            error_ = "no trivial stand-in for shader " + name;
            return;
        }
        // The stream is a temporary, so the file is closed at the end of the statement.
        std::ofstream(shaders_ / name) << source;
    }
    if (failed) {
        error_ = "cannot list " + realShaders.string() + ": " + failed.message();
    }
}

} // namespace ev::bench
