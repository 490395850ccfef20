// One indexed triangle list on the GPU with its transform and material. The GL
// objects are never deleted: they live until the context goes away.
#pragma once

#include "graphics/Material.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Transform.h"
#include "graphics/Vertex.h"

#include "PlatformGl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ev::graphics {

class Mesh {
public:
    Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
         const std::string& name);
    // A copy draws through the same vertex array and shares the material and the
    // transform; it does not carry the buffer names or the name.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    // Binds the material's textures (the white fallback when it has no diffuse
    // texture), sets the material and matrix uniforms and draws every index.
    void draw(std::shared_ptr<ShaderProgram> program, GLenum mode);
    // The white texture a material without a diffuse texture is drawn with, as a texture-cache
    // path: "assets/textures/white.png" unless the mesh's model reads another asset root.
    void setFallbackDiffuse(std::string path) { fallbackDiffuse = std::move(path); }

    std::shared_ptr<Material> getMaterial();
    std::shared_ptr<Transform> getTransform() const { return transform; }
    const std::vector<Vertex>& getVertices() const { return vertices; }
    const std::vector<std::uint32_t>& getIndices() const { return indices; }
    const std::string& getName() const { return name; }
    GLuint getVao() const { return vao; }
    GLuint getEbo() const { return ebo; }

private:
    void upload();
    void setMaterialUniforms(const ShaderProgram& program) const;
    void bindTextures() const;
    void unbindTextures() const;

    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ebo = 0;
    std::shared_ptr<Transform> transform;
    std::shared_ptr<Material> material;
    std::string name;
    std::string fallbackDiffuse;
};

} // namespace ev::graphics
