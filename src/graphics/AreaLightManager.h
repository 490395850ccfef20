// The scene's area lights: their list, the two LTC lookup tables (Heitz, Dupuy,
// Hill, Neubelt 2016, "Real-Time Polygonal-Light Shading with Linearly Transformed
// Cosines"), the unit light shape, the per-frame upload to the lighting program and
// the drawing of the lights' own rectangles.
#pragma once

#include "app/AssetRoot.h"
#include "graphics/AreaLight.h"
#include "graphics/PerspectiveCamera.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Vertex.h"

#include "PlatformGl.h"
#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

namespace ev::graphics {

class AreaLightManager {
public:
    // Uploads the tables and the shape and builds the shape's program from the asset root's
    // shaders (needs a GL context).
    explicit AreaLightManager(const app::AssetRoot& assets = app::AssetRoot());

    AreaLightManager(const AreaLightManager&) = delete;
    AreaLightManager& operator=(const AreaLightManager&) = delete;

    // A two-sided light moved to `position`; the caller may keep it to animate it.
    std::shared_ptr<AreaLight> addLight(const glm::vec3& position, const glm::vec3& color, float intensity);
    // Empty when the index is out of range.
    std::shared_ptr<AreaLight> getLight(int index) const;

    // Sets every light's corners, colour, intensity and sidedness, their count and the
    // table samplers in `program`, and binds the tables to units 0 and 1 (unit 1 stays
    // active). Uniform names are built and looked up on every call. Leaves `program` bound.
    void uploadLights(const std::shared_ptr<ShaderProgram>& program) const;
    // Draws every light's rectangle in its colour into the bound framebuffer. Face
    // culling is off while drawing and on afterwards.
    void drawLights(const std::shared_ptr<PerspectiveCamera>& camera) const;

    // True when light `index` adds exactly nothing to any pixel this frame: its corners meet
    // in one point (every light starts so) or it emits no colour. Out-of-range lights are
    // dark. A lighting program may leave such a light out and shade the same image.
    bool isDark(size_t index) const;

    const std::vector<std::shared_ptr<AreaLight>>& getLights() const { return lights; }
    GLuint getLtc1Texture() const { return ltc1Texture; }
    GLuint getLtc2Texture() const { return ltc2Texture; }
    std::shared_ptr<ShaderProgram> getVisualizationProgram() const { return visualizationProgram; }

    // The light's polygon in its own space: vertices 0, 1, 4 and 5 of the shape.
    static const std::array<glm::vec3, 4> kCorners;

private:
    // The light's polygon in world space, as the lighting program receives it.
    static std::array<glm::vec3, 4> worldCorners(const AreaLight& light);
    static GLuint uploadTable(const float* table);
    void createShape();
    void buildProgram(const app::AssetRoot& assets);

    std::vector<std::shared_ptr<AreaLight>> lights;
    GLuint ltc1Texture = 0;
    GLuint ltc2Texture = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    std::array<Vertex, 6> quadVertices;
    std::shared_ptr<ShaderProgram> visualizationProgram;
};

} // namespace ev::graphics
