// Meshes: the vertex layout on the GPU, the uniforms and units of a draw, the
// white fallback texture and what a copy shares.
#include "graphics/Mesh.h"
#include "graphics/Framebuffer.h"
#include "graphics/Shader.h"
#include "graphics/TextureCache.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace ev::graphics;

// Every uniform a mesh draw sets is used, so that each stays active and can be read back.
const char* kVertexSource = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoords;
layout(location = 3) in vec3 tangent;
layout(location = 4) in vec3 bitangent;
layout(location = 5) uniform mat4 model;
uniform mat3 normalMatrix;
out vec2 uv;
out float extra;
void main() {
    uv = texCoords;
    extra = dot(normalMatrix * normal, tangent + bitangent);
    gl_Position = model * vec4(position, 1.0);
}
)";
// Everything but the diffuse texture and the tint is summed into alpha. That keeps those uniforms
// active, while red, green and blue stay equal to texture times tint, which the copy case compares
// without alpha.
const char* kFragmentSource = R"(#version 450 core
struct Material {
    vec3 ambient; vec3 diffuseColor; vec3 specular; float shininess; float roughness;
    sampler2D diffuseTex; sampler2D normalTex; sampler2D roughnessTex;
};
layout(location = 1) uniform vec3 tint;
uniform Material material;
in vec2 uv;
in float extra;
out vec4 color;
void main() {
    float rest = dot(material.ambient + material.diffuseColor + material.specular, vec3(1.0))
               + material.shininess + material.roughness + extra
               + texture(material.normalTex, uv).r + texture(material.roughnessTex, uv).r;
    color = vec4(texture(material.diffuseTex, uv).rgb * tint, rest);
}
)";

// Draws small meshes through one test program into an 8 × 8 framebuffer and checks the result in
// three ways: vertex and index buffers read back from the driver, uniforms read back from the
// program, and pixels. SetUp writes the two shader sources to a temporary directory and links
// them; render makes a new target for each draw and returns its pixels. The uniform helpers work
// after a draw because a program keeps its uniform values when it is no longer current.
class MeshTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return; // no context
        }
        ev::test::writeTextFile(dir.file("mesh.vert"), kVertexSource);
        ev::test::writeTextFile(dir.file("mesh.frag"), kFragmentSource);
        const std::string vertexPath = dir.file("mesh.vert");
        const std::string fragmentPath = dir.file("mesh.frag");
        Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
        Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
        program = std::make_shared<ShaderProgram>();
        program->attachShader(&vertex);
        program->attachShader(&fragment);
        ASSERT_TRUE(program->link());
    }

    // A triangle over the lower-left half of the viewport.
    static Mesh triangle() {
        std::vector<Vertex> vertices(3);
        vertices[0].position = {-1, -1, 0};
        vertices[1].position = {1, -1, 0};
        vertices[2].position = {-1, 1, 0};
        return Mesh(vertices, {0, 1, 2}, "triangle");
    }

    static std::shared_ptr<Texture> solid(unsigned char r, unsigned char g, unsigned char b) {
        auto texture = std::make_shared<Texture>();
        // One texel gives the same colour at any texture coordinate, so the triangle's unset
        // coordinates do not matter.
        const unsigned char rgba[] = {r, g, b, 255};
        texture->loadFromData(1, 1, rgba);
        return texture;
    }

    std::vector<glm::vec4> render(Mesh& mesh) {
        Framebuffer target(8, 8);
        target.bind();
        mesh.draw(program, GL_TRIANGLES);
        return ev::test::readPixels(target.id(), 8, 8);
    }

    glm::vec3 vec3Uniform(const char* name) const {
        // If the name is not an active uniform, the query fails and writes nothing, so -1 comes
        // back and the comparison fails.
        glm::vec3 v(-1.0f);
        glGetUniformfv(program->getId(), program->getUniformLocation(name), &v[0]);
        return v;
    }
    float floatUniform(const char* name) const {
        float v = -1.0f;
        glGetUniformfv(program->getId(), program->getUniformLocation(name), &v);
        return v;
    }
    GLint intUniform(const char* name) const {
        GLint v = -1;
        glGetUniformiv(program->getId(), program->getUniformLocation(name), &v);
        return v;
    }

    ev::test::TempDir dir;
    std::shared_ptr<ShaderProgram> program;
};

TEST_F(MeshTest, UploadsTheFiftySixByteLayout) {
    Vertex v;
    v.position = {1, 2, 3};
    v.normal = {0, 0, 1};
    v.texCoords = {0.5f, 0.25f};
    v.tangent = {1, 0, 0};
    v.bitangent = {0, 1, 0};
    // Two equal vertices, so that the second can be read at byte 56 and a wrong stride shows as
    // shifted data.
    Mesh mesh({v, v}, {0, 1, 1}, "layout");

    // The attribute queries below read the bound vertex array, so it must stay bound until they
    // are done.
    glBindVertexArray(mesh.getVao());
    // The buffer every attribute of the vertex array reads: the draw sees these bytes.
    GLint buffer = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
    ASSERT_NE(buffer, 0);
    float stored[14] = {};
    glGetNamedBufferSubData(static_cast<GLuint>(buffer), 56, 56, stored); // the second vertex
    const float expected[14] = {1, 2, 3, 0, 0, 1, 0.5f, 0.25f, 1, 0, 0, 0, 1, 0};
    EXPECT_EQ(std::memcmp(stored, expected, sizeof expected), 0);
    std::uint32_t indices[3] = {};
    glGetNamedBufferSubData(mesh.getEbo(), 0, 12, indices);
    EXPECT_EQ(indices[2], 1u);

    const GLint components[] = {3, 3, 2, 3, 3};
    // Each offset is the one before plus four bytes per component: 12, 12 + 12 = 24, 24 + 2 * 4 =
    // 32, 32 + 12 = 44; the last attribute ends at 56, the stride.
    const size_t offsets[] = {0, 12, 24, 32, 44};
    for (GLuint location = 0; location < 5; ++location) {
        // The starting values are ones the checks below reject, so a query that writes nothing
        // cannot pass.
        GLint enabled = 0, size = 0, stride = 0, normalized = 1, type = 0, source = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &source);
        EXPECT_EQ(source, buffer) << "location " << location;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_TRUE(enabled);
        EXPECT_EQ(size, components[location]);
        EXPECT_EQ(stride, 56);
        EXPECT_FALSE(normalized);
        EXPECT_EQ(type, GL_FLOAT);
        EXPECT_EQ(reinterpret_cast<size_t>(offset), offsets[location]) << "location " << location;
    }
    // The element buffer binding is part of the vertex array, so this has to be asked before the
    // array is unbound.
    EXPECT_EQ(ev::test::getInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING), static_cast<GLint>(mesh.getEbo()));
    glBindVertexArray(0);
}

TEST_F(MeshTest, DrawSetsTheMaterialAndMatrixUniforms) {
    Mesh mesh = triangle();
    auto material = mesh.getMaterial();
    material->ambient = {0.1f, 0.2f, 0.3f};
    material->diffuseColor = {0.4f, 0.5f, 0.6f};
    material->specular = {0.7f, 0.8f, 0.9f};
    // The material holds three components and the shader takes one float; with all three equal,
    // the check does not depend on which one is sent.
    material->shininess = glm::vec3(32.0f);
    material->roughness = 0.35f;
    mesh.getTransform()->translate({1, 2, 3});
    mesh.getTransform()->setRotation({0, 0, 90});
    mesh.getTransform()->setScale({2, 2, 2});

    render(mesh);

    EXPECT_EQ(vec3Uniform("material.ambient"), material->ambient);
    EXPECT_EQ(vec3Uniform("material.diffuseColor"), material->diffuseColor);
    EXPECT_EQ(vec3Uniform("material.specular"), material->specular);
    EXPECT_EQ(floatUniform("material.shininess"), 32.0f);
    EXPECT_EQ(floatUniform("material.roughness"), 0.35f);
    EXPECT_EQ(intUniform("material.diffuseTex"), 2);
    EXPECT_EQ(intUniform("material.normalTex"), 4);
    EXPECT_EQ(intUniform("material.roughnessTex"), 5);

    glm::vec3 tint(-1.0f);
    // Locations 1 and 5 are fixed in the shader sources, so they can be queried without a name
    // lookup.
    glGetUniformfv(program->getId(), 1, &tint[0]);
    EXPECT_EQ(tint, glm::vec3(1.0f));
    glm::mat4 model(0.0f);
    glGetUniformfv(program->getId(), 5, glm::value_ptr(model));
    EXPECT_EQ(model, mesh.getTransform()->getModelMatrix());
    glm::mat3 normalMatrix(0.0f);
    glGetUniformfv(program->getId(), program->getUniformLocation("normalMatrix"),
                   glm::value_ptr(normalMatrix));
    // The scale of 2 and the rotation tell the candidates apart: an inverse transpose would carry
    // a scale of 0.5, and a transpose would turn the other way.
    EXPECT_EQ(normalMatrix, glm::mat3(model)) << "the upper 3 × 3, neither inverted nor transposed";

    EXPECT_EQ(ev::test::getInteger(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(ev::test::getInteger(GL_CURRENT_PROGRAM), 0);
}

TEST_F(MeshTest, WhiteFallbackIsStoredOnTheFirstDrawAndBoundOnUnitTwo) {
    Mesh mesh = triangle();
    auto material = mesh.getMaterial();
    // The material has a roughness texture but no normal and no diffuse texture, which gives one
    // case for each of the three units checked below.
    material->roughnessTexture = solid(9, 9, 9);
    ASSERT_EQ(material->diffuseTexture, nullptr);

    // A texture left on unit 4 stays there: a material without a normal map touches neither bind nor unbind.
    auto leftOver = solid(1, 1, 1);
    leftOver->bind(4);
    glActiveTexture(GL_TEXTURE0);

    render(mesh);
    // The cache hands out the same shared object for this path, so equal pointers show that the
    // material holds the cached texture; the second draw must not replace it.
    const auto white = TextureCache::instance().get("assets/textures/white.png");
    EXPECT_EQ(material->diffuseTexture, white);
    render(mesh);
    EXPECT_EQ(material->diffuseTexture, white);

    const std::pair<GLenum, GLuint> units[] = {
        {GL_TEXTURE2, white->getId()},    // bound, never unbound: not the last unit touched
        {GL_TEXTURE4, leftOver->getId()}, // untouched
        {GL_TEXTURE5, 0},                 // bound last, so the unbind steps clear it
    };
    for (const auto& [unit, texture] : units) {
        // GL_TEXTURE_BINDING_2D reports the active unit, so each unit is selected first and then
        // emptied for later cases.
        glActiveTexture(unit);
        EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture))
            << "unit " << unit - GL_TEXTURE0;
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(MeshTest, CopySharesMaterialAndTransformAndDrawsTheSame) {
    Mesh source = triangle();
    source.getMaterial()->diffuseTexture = solid(255, 128, 0);
    Mesh copy(source);
    Mesh assigned = triangle();
    assigned = source;

    for (Mesh* m : {&copy, &assigned}) {
        EXPECT_EQ(m->getMaterial(), source.getMaterial());
        EXPECT_EQ(m->getTransform(), source.getTransform());
        EXPECT_EQ(m->getVao(), source.getVao());
        // A copy has no element buffer name of its own. The shared vertex array remembers the
        // source's buffer, so the copy can still draw by index.
        EXPECT_EQ(m->getEbo(), 0u);
        EXPECT_EQ(m->getName(), "");
        EXPECT_EQ(m->getIndices(), source.getIndices());
    }
    EXPECT_EQ(source.getName(), "triangle");

    const std::vector<glm::vec4> original = render(source);
    const std::vector<glm::vec4> copied = render(copy);
    ASSERT_EQ(original.size(), copied.size());
    int covered = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_EQ(glm::vec3(original[i]), glm::vec3(copied[i])) << "pixel " << i;
        covered += original[i].r > 0.99f && std::abs(original[i].g - 128.0f / 255.0f) < 1e-3f;
    }
    // Of 64 pixel centres 28 lie inside the diagonal and 8 on it, so the bound of 20 leaves room
    // for the rasteriser's edge rule.
    EXPECT_GT(covered, 20); // about half of 64 pixels show the texture

    // The source's material is the copy's.
    source.getMaterial()->diffuseTexture = solid(0, 0, 255);
    // Pixel 0 is the lower left corner, well inside the triangle; it turns blue because the
    // material was changed after copying and both meshes refer to it.
    EXPECT_EQ(glm::vec3(render(copy)[0]), glm::vec3(0, 0, 1));
}

TEST_F(MeshTest, EmptyIndexListDrawsNothing) {
    Mesh mesh(std::vector<Vertex>(3), {}, "empty");
    mesh.getMaterial()->diffuseTexture = solid(255, 255, 255);
    // A draw would show up as white; the opaque black expected is what binding the target cleared
    // it to.
    for (const glm::vec4& pixel : render(mesh)) {
        EXPECT_EQ(pixel, glm::vec4(0, 0, 0, 1));
    }
}

} // namespace
