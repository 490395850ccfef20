// The scene's shader programs and the table they are built from.
#include "demo/ScenePrograms.h"

#include "graphics/Shader.h"

#include <variant>
#include <vector>

using ev::graphics::Shader;
using ev::graphics::ShaderProgram;

namespace {

// A one-time uniform of a program: texture units and constants.
using UniformValue = std::variant<int, float, glm::vec2>;
// Builds the scene's programs from one table whose rows pair a member of ScenePrograms with its
// stage files and start uniforms. build walks the rows, compiles and links each pair of stages,
// sets the uniforms and stores the result in the member. find, all and buildVariant reach the same
// members through the same rows, so a program added to the table is known to all of them. Until
// build has run the members are null.
struct OneTimeUniform {
    const char* name;
    UniformValue value;
};

// The pointer to member ties a row to a field rather than to an object, so the one static table
// serves whichever ScenePrograms `this->*` is applied to.
struct ProgramSetup {
    ScenePrograms::Program ScenePrograms::*member;
    const char* name;
    const char* vertexFile;
    const char* fragmentFile;
    bool bindOnce; // bound and unbound once after linking even without uniforms
    std::vector<OneTimeUniform> uniforms;
};

// In the order attach builds them.
const std::vector<ProgramSetup>& programTable() {
    // Built on the first call and shared by later ones, so pointers to its rows stay valid. The
    // type of each literal matters: 0 is stored as an int and 0.0f as a float, and setOneTime
    // picks the setter by that.
    static const std::vector<ProgramSetup> table = {
        {&ScenePrograms::basic, "basic", "shader.vert", "shader.frag", false, {}},
        {&ScenePrograms::depth, "depth", "depthShader.vert", "depthShader.frag", false, {}},
        {&ScenePrograms::gBuffer, "gBuffer", "gBuffer.vert", "gBuffer.frag", false, {}},
        {&ScenePrograms::gBufferDepth, "gBufferDepth", "gBufferDepth.vert", "gBufferDepth.frag", false, {}},
        {&ScenePrograms::lighting,
         "lighting",
         "area_light_ggx.vert",
         "area_light_ggx.frag",
         false,
         {{"shadowMap", 21},
          {"positionTexture", 22},
          {"normalTexture", 23},
          {"diffuseRoughnessTexture", 24},
          {"fragPosLightSpaceTexture", 25},
          {"ssaoTexture", 27}}},
        {&ScenePrograms::lightShape, "lightShape", "area_ligh_vis.vert", "simple.frag", true, {}},
        {&ScenePrograms::ssao,
         "ssao",
         "area_light_ggx.vert",
         "ssao.frag",
         false,
         {{"positionTexture", 29}, {"normalTexture", 26}}},
        {&ScenePrograms::ssaoBlur,
         "ssaoBlur",
         "area_light_ggx.vert",
         "ssao_blur.frag",
         false,
         {{"colorTexture", 0}}},
        {&ScenePrograms::debugDepth,
         "debugDepth",
         "debugDepthShader.vert",
         "debugDepthShader.frag",
         false,
         {}},
        {&ScenePrograms::grid, "grid", "grid.vert", "grid.frag", false, {{"diffuseTexture", 0}}},
        {&ScenePrograms::tonemap,
         "tonemap",
         "quadRender.vert",
         "tonemap.frag",
         false,
         {{"scene", 0}, {"bloomBlur", 1}, {"dirtMaskTexture", 2}}},
        {&ScenePrograms::lut,
         "lut",
         "quadRender.vert",
         "lut.frag",
         false,
         {{"colorTexture", 0}, {"lookupTableTexture0", 1}, {"lookupTableTexture1", 2}}},
        {&ScenePrograms::chromaticAberration,
         "chromatic",
         "quadRender.vert",
         "chromatic_aberration.frag",
         false,
         {{"colorTexture", 0}, {"mouseFocusPoint", glm::vec2(0.5f, 0.5f)}}},
        {&ScenePrograms::grain,
         "grain",
         "quadRender.vert",
         "grain.frag",
         false,
         {{"colorTexture", 0}, {"pi", 3.1415927f}, {"frameTime", 0.0f}}},
        {&ScenePrograms::crt,
         "crt",
         "par.vert",
         "par.frag",
         false,
         {{"inTex", 0},
          {"i_hardScan", -10.0f},
          {"i_hardPix", -1.0f},
          {"i_hardBloomScan", 0.0f},
          {"i_bloomAmount", 0.0f},
          {"i_warpX", 32.0f},
          {"i_warpY", 64.0f},
          {"i_maskDark", 0.5f},
          {"i_maskLight", 1.5f},
          {"i_maskSize", 1.0f},
          {"i_scanOffset", 2.0f},
          {"i_maskType", 2},
          {"i_scale", glm::vec2(1.0f, 4.0f)}}},
    };
    return table;
}

// The type held by the variant chooses the setter: shadowMap's 21 goes to setInt, pi to setFloat,
// and mouseFocusPoint, being neither, to setVec2. A fourth type in UniformValue would need its own
// branch, since std::get throws when the variant holds something else.
void setOneTime(const ShaderProgram& program, const OneTimeUniform& uniform) {
    if (const int* i = std::get_if<int>(&uniform.value)) {
        program.setInt(uniform.name, *i);
    } else if (const float* f = std::get_if<float>(&uniform.value)) {
        program.setFloat(uniform.name, *f);
    } else {
        program.setVec2(uniform.name, std::get<glm::vec2>(uniform.value));
    }
}

// Uniform values belong to the program object and survive unbinding, which is why setting them
// once is enough. lightShape has no uniforms but sets bindOnce, so it is bound and unbound with
// nothing in between, while basic has neither and is skipped. A caller that goes on to draw must
// call use again.
void setOneTimeUniforms(const ShaderProgram& program, const ProgramSetup& setup) {
    if (setup.bindOnce || !setup.uniforms.empty()) {
        program.use();
        for (const OneTimeUniform& uniform : setup.uniforms) {
            setOneTime(program, uniform);
        }
        ShaderProgram::unuse();
    }
}

// Names are matched exactly, and a look-up name may differ from its member's: chromaticAberration
// is found as "chromatic".
const ProgramSetup* findSetup(const std::string& name) {
    for (const ProgramSetup& setup : programTable()) {
        if (name == setup.name) {
            return &setup;
        }
    }
    return nullptr;
}

} // namespace

void ScenePrograms::build(const ev::app::AssetRoot& assets) {
    // The stages live until every program is built, as the programs were linked from them.
    std::vector<std::unique_ptr<Shader>> stages;
    for (const ProgramSetup& setup : programTable()) {
        const std::string vertexPath = assets.path(std::string("shader/") + setup.vertexFile);
        const std::string fragmentPath = assets.path(std::string("shader/") + setup.fragmentFile);
        // The raw pointers taken below survive later growth of the vector, as that moves the
        // unique_ptrs and not the Shader objects they own.
        stages.push_back(std::make_unique<Shader>(GL_VERTEX_SHADER, vertexPath.c_str()));
        Shader* vertex = stages.back().get();
        stages.push_back(std::make_unique<Shader>(GL_FRAGMENT_SHADER, fragmentPath.c_str()));
        Shader* fragment = stages.back().get();

        Program program = std::make_shared<ShaderProgram>();
        program->attachShader(vertex);
        program->attachShader(fragment);
        program->link();
        setOneTimeUniforms(*program, setup);
        // On a repeated build this replaces the member's program, while shared pointers handed out
        // earlier keep the old one alive.
        this->*setup.member = std::move(program);
    }
}

ScenePrograms::Program ScenePrograms::buildVariant(const std::string& name,
                                                   const std::string& defines) const {
    const ProgramSetup* setup = findSetup(name);
    // A known name gives null too while its member is empty, and that has to be tested before the
    // paths are read from it.
    if (setup == nullptr || !(this->*setup->member)) {
        return nullptr;
    }
    const ShaderProgram& original = *(this->*setup->member);
    Shader vertex(GL_VERTEX_SHADER, original.getVertexPath().c_str());
    Shader fragment(GL_FRAGMENT_SHADER, original.getFragmentPath().c_str(), defines);
    Program program = std::make_shared<ShaderProgram>();
    program->attachShader(&vertex);
    program->attachShader(&fragment);
    // The null result is what makes LightingVariants::select mark the set as unbuildable and use
    // the full program.
    if (!program->link()) {
        return nullptr;
    }
    // A new program does not inherit uniform values from the original, so the variant needs the
    // same texture units assigned again to sample the same textures.
    setOneTimeUniforms(*program, *setup);
    return program;
}

ScenePrograms::Program ScenePrograms::find(const std::string& name) const {
    const ProgramSetup* setup = findSetup(name);
    return setup ? this->*setup->member : nullptr;
}

// The caller shares ownership of the programs, and entries are null for members not yet built.
std::vector<ScenePrograms::Program> ScenePrograms::all() const {
    std::vector<Program> programs;
    for (const ProgramSetup& setup : programTable()) {
        programs.push_back(this->*setup.member);
    }
    return programs;
}
