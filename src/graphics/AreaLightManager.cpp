// The scene's area lights, their LTC tables and their shapes.
#include "graphics/AreaLightManager.h"
#include "graphics/DrawStats.h"

#include "graphics/LtcTables.h"
#include "graphics/Shader.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace ev::graphics {

namespace {
// Two triangles of one rectangle in the plane x = −1, facing +x, spanning y 0…1 and z −1…1.
Vertex shapeVertex(glm::vec3 position, glm::vec2 texCoords) {
    Vertex v;
    v.position = position;
    v.normal = glm::vec3(1.0f, 0.0f, 0.0f);
    v.texCoords = texCoords;
    return v;
}

// "areaLights[i" followed by an ending ("].color", ...), built in place: the lights are uploaded by name
// every frame, and a frame allocates nothing.
class LightUniformName {
public:
    // Leaves the text without a terminator, which with() adds. For index 12 the prefix takes 11
    // characters and the digits 2, so prefixLength is 13.
    explicit LightUniformName(size_t index) {
        constexpr char kPrefix[] = "areaLights[";
        std::memcpy(text, kPrefix, sizeof kPrefix - 1);
        const char* end = std::to_chars(text + sizeof kPrefix - 1, text + kIndexEnd, index).ptr;
        prefixLength = static_cast<size_t>(end - text);
    }
    // The whole name; valid until the next call.
    const char* with(const char* ending) {
        // An ending too long for the buffer is cut, with one byte kept for the terminator: after a
        // 13-character prefix at most 50 characters fit.
        const size_t length = std::min(std::strlen(ending), sizeof text - prefixLength - 1);
        std::memcpy(text + prefixLength, ending, length);
        text[prefixLength + length] = '\0';
        return text;
    }

private:
    static constexpr size_t kIndexEnd = 32; // room for any size_t after the prefix
    char text[64];
    size_t prefixLength = 0;
};

constexpr const char* kPointNames[] = {"].points[0]", "].points[1]", "].points[2]", "].points[3]"};
static_assert(std::size(kPointNames) == 4, "one name per corner of the light shape");
} // namespace

// The corners run round the edge, counter-clockwise seen from +x, which matches the normal of the
// shape's vertices. They must stay the same four points as in quadVertices, or the polygon that
// lights the scene and the rectangle that is drawn part ways.
const std::array<glm::vec3, 4> AreaLightManager::kCorners = {
    glm::vec3(-1.0f, 1.0f, -1.0f), glm::vec3(-1.0f, 1.0f, 1.0f), glm::vec3(-1.0f, 0.0f, 1.0f),
    glm::vec3(-1.0f, 0.0f, -1.0f)};

// Each group of three vertices is one triangle, and the two share the diagonal from corner 0 to
// corner 2. The array is filled before the body runs, so createShape can upload it.
AreaLightManager::AreaLightManager(const app::AssetRoot& assets)
    : quadVertices{shapeVertex({-1, 1, -1}, {0, 0}), shapeVertex({-1, 1, 1}, {0, 1}),
                   shapeVertex({-1, 0, 1}, {1, 1}),  shapeVertex({-1, 1, -1}, {0, 0}),
                   shapeVertex({-1, 0, 1}, {1, 1}),  shapeVertex({-1, 0, -1}, {1, 0})} {
    ltc1Texture = uploadTable(ltc::kMatrixTable);
    ltc2Texture = uploadTable(ltc::kNormFresnelTable);
    createShape();
    buildProgram(assets);
}

// The tables hold negative values, values above one and magnitudes down to 1e-5:
// they are stored as 32-bit floats, since an 8-bit normalised format would clamp
// and quantise them out of existence.
GLuint AreaLightManager::uploadTable(const float* table) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, ltc::kTableSize, ltc::kTableSize, 0, GL_RGBA, GL_FLOAT, table);
    // The default wrap mode repeats, and linear magnification at the border would then blend in
    // texels from the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Only level 0 exists, so the minifying filter has to be one without mipmaps; the default
    // would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// glVertexAttribPointer records the currently bound buffer in the bound vertex array, so both are
// bound before the three layouts are set. Locations 0, 1 and 2 carry position, normal and texture
// coordinates and have to match the vertex shader's inputs.
void AreaLightManager::createShape() {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quadVertices), quadVertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, texCoords)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glBindVertexArray(0);
}

void AreaLightManager::buildProgram(const app::AssetRoot& assets) {
    Shader vertex(GL_VERTEX_SHADER, assets.path("shader/area_ligh_vis.vert").c_str());
    Shader fragment(GL_FRAGMENT_SHADER, assets.path("shader/area_ligh_vis.frag").c_str());
    visualizationProgram = std::make_shared<ShaderProgram>();
    visualizationProgram->attachShader(&vertex);
    visualizationProgram->attachShader(&fragment);
    visualizationProgram->link();
}

// The new light's index is the list size before the call. getLight, isDark and the areaLights[i]
// uniforms all use this same index.
std::shared_ptr<AreaLight> AreaLightManager::addLight(const glm::vec3& position, const glm::vec3& color,
                                                      float intensity) {
    auto light = std::make_shared<AreaLight>(color, intensity, true);
    light->transform->translate(position);
    lights.push_back(light);
    return light;
}

std::shared_ptr<AreaLight> AreaLightManager::getLight(int index) const {
    // Negative values are turned away before the cast below, where -1 would become a huge size_t.
    if (index < 0 || index >= static_cast<int>(lights.size())) {
        return nullptr;
    }
    return lights[static_cast<size_t>(index)];
}

// Shared by uploadLights and isDark, so the darkness test sees the same corners as the lighting
// program. The w of 1 lets the matrix's translation act on them.
std::array<glm::vec3, 4> AreaLightManager::worldCorners(const AreaLight& light) {
    const glm::mat4 model = light.transform->getModelMatrix();
    std::array<glm::vec3, 4> corners;
    for (size_t k = 0; k < kCorners.size(); ++k) {
        corners[k] = glm::vec3(model * glm::vec4(kCorners[k], 1.0f));
    }
    return corners;
}

// The shader's own test, on the values it receives: a light whose corners coincide spans no
// solid angle, and one whose radiance (colour times intensity) has no positive channel
// sends nothing. A light with a non-finite value is never called dark.
bool AreaLightManager::isDark(size_t index) const {
    if (index >= lights.size()) {
        return true;
    }
    const AreaLight& light = *lights[index];
    const glm::vec3 radiance = light.color * light.intensity;
    // A light of colour (1, 0.5, 0) at intensity 0 is dark; (1, -1, 0) at intensity 2 is not,
    // since its red is 2. A NaN channel fails its comparison, so this test does not call the light
    // dark.
    if (radiance.r <= 0.0f && radiance.g <= 0.0f && radiance.b <= 0.0f) {
        return true;
    }
    const std::array<glm::vec3, 4> corners = worldCorners(light);
    // Equality is exact, so a light whose corners differ only in the last bit is not dark. NaN
    // corners differ even from themselves and give false.
    return corners[1] == corners[0] && corners[2] == corners[0] && corners[3] == corners[0];
}

void AreaLightManager::uploadLights(const std::shared_ptr<ShaderProgram>& program) const {
    // The glUniform calls below write to the program in use, so it has to be bound before the
    // first of them.
    program->use();
    const GLuint id = program->getId();
    for (size_t i = 0; i < lights.size(); ++i) {
        const AreaLight& light = *lights[i];
        const std::array<glm::vec3, 4> corners = worldCorners(light);
        LightUniformName name(i);
        for (size_t k = 0; k < corners.size(); ++k) {
            // Each with() call overwrites the same buffer, so a name is looked up before the next
            // one is built. For light 2 and corner 1 it reads areaLights[2].points[1]. GL ignores
            // a location of -1, which is what a uniform dropped by the linker gives.
            glUniform3fv(glGetUniformLocation(id, name.with(kPointNames[k])), 1, glm::value_ptr(corners[k]));
        }
        glUniform3fv(glGetUniformLocation(id, name.with("].color")), 1, glm::value_ptr(light.color));
        glUniform1f(glGetUniformLocation(id, name.with("].intensity")), light.intensity);
        glUniform1i(glGetUniformLocation(id, name.with("].twoSided")), light.twoSided ? 1 : 0);
    }
    program->setInt("numAreaLights", static_cast<int>(lights.size()));
    program->setInt("LTC1", 0);
    program->setInt("LTC2", 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ltc1Texture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ltc2Texture);
}

void AreaLightManager::drawLights(const std::shared_ptr<PerspectiveCamera>& camera) const {
    // The rectangles are flat and addLight makes them two-sided, so both faces have to be drawn.
    glDisable(GL_CULL_FACE);
    visualizationProgram->use();
    glBindVertexArray(vao);
    const GLuint id = visualizationProgram->getId();
    for (const std::shared_ptr<AreaLight>& light : lights) {
        camera->setUniforms();
        const glm::mat4 model = light->transform->getModelMatrix();
        glUniformMatrix4fv(glGetUniformLocation(id, "modelMatrix"), 1, GL_FALSE, glm::value_ptr(model));
        // Intensity is not passed here, so changing it alone leaves the drawn rectangle as it was.
        glUniform3fv(glGetUniformLocation(id, "lightColor"), 1, glm::value_ptr(light->color));
        glDrawArrays(GL_TRIANGLES, 0, 6);
        DrawStats::count(GL_TRIANGLES, 6);
    }
    glBindVertexArray(0);
    ShaderProgram::unuse();
    glEnable(GL_CULL_FACE);
}

} // namespace ev::graphics
