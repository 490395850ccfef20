// One indexed triangle list on the GPU with its transform and material.
#include "graphics/Mesh.h"
#include "graphics/DrawStats.h"

#include "app/AssetRoot.h"
#include "graphics/TextureCache.h"

#include <glm/gtc/type_ptr.hpp>

namespace ev::graphics {

namespace {
// Uploads vertices and indices into buffers once and draws them through a vertex array that
// remembers the layout. Construction also creates the material and transform that draw()
// dereferences without a check. Copies share the vertex array, transform and material with their
// source, so a change to a shared material shows in all of them. A draw makes the program current,
// sends uniforms, binds textures, issues the call, then undoes its bindings.
constexpr GLint kTintLocation = 1;
constexpr GLint kModelLocation = 5;

// One row of the vertex layout: shader input location, number of floats, and byte offset inside
// Vertex.
struct Attribute {
    GLuint location;
    GLint components;
    size_t offset;
};
constexpr Attribute kAttributes[] = {
    {0, 3, offsetof(Vertex, position)},  {1, 3, offsetof(Vertex, normal)},
    {2, 2, offsetof(Vertex, texCoords)}, {3, 3, offsetof(Vertex, tangent)},
    {4, 3, offsetof(Vertex, bitangent)},
};

// A uniform the program lacks gives location -1, which GL ignores, so shaders may use only part of
// the material.
void setVec3(GLuint program, const char* name, const glm::vec3& v) {
    glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
} // namespace

Mesh::Mesh(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices,
           const std::string& name)
    : vertices(vertices), indices(indices), name(name),
      fallbackDiffuse(app::AssetRoot().path("textures/white.png")) {
    upload();
    getMaterial();
    transform = std::make_shared<Transform>();
}

// The CPU arrays are duplicated but the GPU geometry is shared. The name is not carried over, and
// assignment clears it likewise.
Mesh::Mesh(const Mesh& other)
    : vertices(other.vertices), indices(other.indices), vao(other.vao), transform(other.transform),
      material(other.material), fallbackDiffuse(other.fallbackDiffuse) {}

Mesh& Mesh::operator=(const Mesh& other) {
    // Without this test, assigning a mesh to itself would lose its name and buffer names.
    if (this != &other) {
        vertices = other.vertices;
        indices = other.indices;
        vao = other.vao;
        // Drawing needs only the vertex array, which refers to both buffers, so their names are
        // not taken over.
        vbo = 0;
        ebo = 0;
        transform = other.transform;
        material = other.material;
        name.clear();
        fallbackDiffuse = other.fallbackDiffuse;
    }
    return *this;
}

void Mesh::upload() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);

    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo must
    // already be bound.
    for (const Attribute& a : kAttributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(a.offset));
    }

    // The element buffer binding is part of the vertex array's state. It is made while vao is
    // bound, and vao is released without unbinding ebo first, or the draw would have no indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
}

// Creates a default material on first need; afterwards callers get the shared object itself, so
// their edits reach later draws.
std::shared_ptr<Material> Mesh::getMaterial() {
    if (!material) {
        material = std::make_shared<Material>();
    }
    return material;
}

void Mesh::draw(std::shared_ptr<ShaderProgram> program, GLenum mode) {
    if (!program) {
        return;
    }
    glBindVertexArray(vao);
    program->use();
    // The fallback is stored in the material, so later draws find it there, as do other meshes
    // sharing that material.
    if (!material->diffuseTexture) {
        material->diffuseTexture = TextureCache::instance().get(fallbackDiffuse);
    }
    // The glUniform calls from here on write to the program in use, so they have to follow use().
    setMaterialUniforms(*program);

    const glm::mat4 model = transform->getModelMatrix();
    glUniform3f(ev::platform::fixedUniformLocation(kTintLocation, "tint"), material->tint.x, material->tint.y,
                material->tint.z);
    // No transposition, because glm stores matrices by column as GL expects.
    glUniformMatrix4fv(ev::platform::fixedUniformLocation(kModelLocation, "model"), 1, GL_FALSE,
                       glm::value_ptr(model));
    // The upper 3 × 3 as it is: right for rotations and uniform scales, which is all the scene uses.
    const glm::mat3 normalMatrix(model);
    glUniformMatrix3fv(glGetUniformLocation(program->getId(), "normalMatrix"), 1, GL_FALSE,
                       glm::value_ptr(normalMatrix));

    bindTextures();
    // With an element buffer bound, the null pointer is a byte offset: start at the first index.
    // 36 indices drawn as GL_TRIANGLES are counted as 12 triangles.
    glDrawElements(mode, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    DrawStats::count(mode, static_cast<GLsizei>(indices.size()));
    glBindVertexArray(0);
    ShaderProgram::unuse();
    unbindTextures();
}

// The sampler numbers must agree with the units used in bindTextures(): diffuse 2, normal 4,
// roughness 5.
void Mesh::setMaterialUniforms(const ShaderProgram& program) const {
    const GLuint id = program.getId();
    setVec3(id, "material.ambient", material->ambient);
    setVec3(id, "material.diffuseColor", material->diffuseColor);
    glUniform1i(glGetUniformLocation(id, "material.diffuseTex"), 2);
    glUniform1i(glGetUniformLocation(id, "material.normalTex"), 4);
    glUniform1i(glGetUniformLocation(id, "material.roughnessTex"), 5);
    glUniform1f(glGetUniformLocation(id, "material.roughness"), material->roughness);
    setVec3(id, "material.specular", material->specular);
    glUniform1f(glGetUniformLocation(id, "material.shininess"), material->shininess.x);
}

// An empty slot is skipped, so its unit keeps whatever was bound there before.
void Mesh::bindTextures() const {
    if (material->diffuseTexture) {
        material->diffuseTexture->bind(2);
    }
    if (material->specularTexture) {
        material->specularTexture->bind(3);
    }
    if (material->normalTexture) {
        material->normalTexture->bind(4);
    }
    if (material->roughnessTexture) {
        material->roughnessTexture->bind(5);
    }
}

void Mesh::unbindTextures() const {
    // Texture::unbind acts on the active unit only, so in effect this clears the
    // unit bound last; the others keep their textures until something replaces them.
    const std::shared_ptr<Texture> slots[] = {material->diffuseTexture, material->specularTexture,
                                              material->normalTexture, material->roughnessTexture};
    for (const auto& texture : slots) {
        if (texture) {
            Texture::unbind();
        }
    }
}

} // namespace ev::graphics
