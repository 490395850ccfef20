// Deleting what replaced models leave behind on the GL.
#include "ReplacedModels.h"

#include <GL/glew.h>

#include <set>

namespace ev::studio {

namespace {

// Every buffer the vertex array reads from: its element buffer and each attribute's.
std::set<GLuint> buffersOf(GLuint vao) {
    std::set<GLuint> buffers;
    GLint element = 0;
    glGetVertexArrayiv(vao, GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    buffers.insert(static_cast<GLuint>(element));
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
        GLint buffer = 0;
        glGetVertexArrayIndexediv(vao, static_cast<GLuint>(i), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING,
                                  &buffer);
        buffers.insert(static_cast<GLuint>(buffer));
    }
    buffers.erase(0);
    return buffers;
}

// The material's textures that nobody but the material holds (not the cache's).
void collectOwnTextures(const graphics::Material& material, std::set<GLuint>& textures) {
    for (const std::shared_ptr<graphics::Texture>& texture :
         {material.diffuseTexture, material.roughnessTexture, material.specularTexture,
          material.normalTexture}) {
        // Two references: the material's and this loop's copy.
        if (texture && texture.use_count() == 2 && texture->getId() != 0) {
            textures.insert(texture->getId());
        }
    }
}

} // namespace

int ReplacedModels::release(std::vector<std::shared_ptr<graphics::Model>> models) {
    std::set<GLuint> arrays;
    std::set<GLuint> buffers;
    std::set<GLuint> textures;
    for (const std::shared_ptr<graphics::Model>& model : models) {
        if (!model) {
            continue;
        }
        for (graphics::Mesh& mesh : model->getMeshes()) {
            if (mesh.getVao() != 0 && arrays.insert(mesh.getVao()).second) {
                const std::set<GLuint> own = buffersOf(mesh.getVao());
                buffers.insert(own.begin(), own.end());
            }
            collectOwnTextures(*mesh.getMaterial(), textures);
        }
    }
    glBindVertexArray(0);
    for (GLuint vao : arrays) {
        glDeleteVertexArrays(1, &vao);
    }
    for (GLuint buffer : buffers) {
        glDeleteBuffers(1, &buffer);
    }
    for (GLuint texture : textures) {
        glDeleteTextures(1, &texture);
    }
    return static_cast<int>(arrays.size());
}

} // namespace ev::studio
