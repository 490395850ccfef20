// A model file turned into meshes with filled materials through Assimp.
#include "graphics/Model.h"

#include "app/LoadReport.h"
#include "app/Log.h"
#include "graphics/EmbeddedTexture.h"
#include "graphics/TextureCache.h"
#include "graphics/TexturePaths.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace ev::graphics {

namespace {
// Imports a model file with Assimp and copies what it needs into Mesh objects. loadModel reads the
// file, processNode walks the node tree, and processMesh builds a mesh and has fillMaterial set
// its colours and textures. A texture comes from the scene's embedded data or, by file name, from
// textureDirectory, so that directory must be stored before the walk. The Assimp scene lives only
// as long as the importer in loadModel, so nothing may keep a pointer into it.
constexpr unsigned int kImportFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate |
                                      aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices |
                                      aiProcess_FlipUVs;
// 0x1 + 0x8 + 0x40 + 0x100 + 0x800000 = 0x800149; a change to the flag set does not compile until
// this value changes with it.
static_assert(kImportFlags == 0x800149);

glm::vec3 toVec3(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}

std::vector<Vertex> readVertices(const aiMesh& source) {
    const bool hasNormals = source.mNormals != nullptr && source.mNumVertices > 0;
    const bool hasTexCoords = source.mTextureCoords[0] != nullptr;
    const bool hasTangents =
        source.mTangents != nullptr && source.mBitangents != nullptr && source.mNumVertices > 0;
    // Sized up front, so attributes the source lacks keep the values a new Vertex starts with.
    std::vector<Vertex> vertices(source.mNumVertices);
    for (unsigned int i = 0; i < source.mNumVertices; ++i) {
        Vertex& v = vertices[i];
        v.position = toVec3(source.mVertices[i]);
        if (hasNormals) {
            v.normal = toVec3(source.mNormals[i]);
        }
        // Only UV channel 0 is read, and its third component is dropped.
        if (hasTexCoords) {
            v.texCoords = {source.mTextureCoords[0][i].x, source.mTextureCoords[0][i].y};
        }
        if (hasTangents) {
            v.tangent = toVec3(source.mTangents[i]);
            v.bitangent = toVec3(source.mBitangents[i]);
        }
    }
    return vertices;
}

std::vector<std::uint32_t> readIndices(const aiMesh& source) {
    std::vector<std::uint32_t> indices;
    for (unsigned int f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        // Faces 0 1 2 and 0 2 3 become 0 1 2 0 2 3. The numbers refer to this mesh's own vertices,
        // so readVertices must keep the source order.
        indices.insert(indices.end(), face.mIndices, face.mIndices + face.mNumIndices);
    }
    return indices;
}

// Leaves target untouched when the material lacks the key, so the value already in the Material
// stands; alpha is dropped.
void readColor(const aiMaterial& source, const char* key, glm::vec3& target) {
    aiColor4D color;
    if (aiGetMaterialColor(&source, key, 0, 0, &color) == AI_SUCCESS) {
        target = {color.r, color.g, color.b};
    }
}
} // namespace

Model::Model(const app::AssetRoot& assets) : fallbackDiffuse(assets.path("textures/white.png")) {}

void Model::loadModel(const std::string& path, const std::string& directory) {
    // Set before the import, so it changes even when the file then fails to load.
    textureDirectory = directory;
    log::debug("Loading Model from path: ", path);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, kImportFlags);
    // Assimp can return a scene that is only partly built, so a non-null pointer alone is not
    // enough.
    if (scene == nullptr || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || scene->mRootNode == nullptr) {
        log::error("Could not load Model from path: ", path);
        log::error(importer.GetErrorString());
        app::LoadReport::add("Could not load Model from path: " + path + " (" + importer.GetErrorString() +
                             ")");
        return;
    }
    processNode(*scene, *scene->mRootNode);
}

void Model::draw(std::shared_ptr<ShaderProgram> program, GLenum mode) {
    for (Mesh& mesh : meshes) {
        mesh.draw(program, mode);
    }
}

// Depth first, a node's own meshes before its children. Node transforms are not applied here
// because aiProcess_PreTransformVertices has already baked them into the vertices.
void Model::processNode(const aiScene& scene, const aiNode& node) {
    for (unsigned int i = 0; i < node.mNumMeshes; ++i) {
        processMesh(scene, *scene.mMeshes[node.mMeshes[i]]);
    }
    for (unsigned int i = 0; i < node.mNumChildren; ++i) {
        processNode(scene, *node.mChildren[i]);
    }
}

void Model::processMesh(const aiScene& scene, const aiMesh& source) {
    Mesh mesh(readVertices(source), readIndices(source), source.mName.C_Str());
    mesh.setFallbackDiffuse(fallbackDiffuse);
    fillMaterial(scene, *scene.mMaterials[source.mMaterialIndex], *mesh.getMaterial());
    // Stores a copy, which shares the material filled above.
    meshes.push_back(mesh);
}

void Model::fillMaterial(const aiScene& scene, const aiMaterial& source, Material& material) {
    readColor(source, "$clr.ambient", material.ambient);
    readColor(source, "$clr.diffuse", material.diffuseColor);
    readColor(source, "$clr.specular", material.specular);
    ai_real shininess = 0;
    if (aiGetMaterialFloatArray(&source, "$mat.shininess", 0, 0, &shininess, nullptr) == AI_SUCCESS) {
        // One number fills all three components: 32 becomes (32, 32, 32).
        material.shininess = glm::vec3(static_cast<float>(shininess));
    }

    if (aiGetMaterialTextureCount(&source, aiTextureType_DIFFUSE) > 0) {
        material.diffuseTexture = loadMaterialTexture(scene, source, aiTextureType_DIFFUSE);
        // Needs a non-null texture, which is why a refused reference yields an empty Texture
        // rather than null.
        const std::string diffusePath = material.diffuseTexture->getPath();
        // A diffuse map that is no file (embedded, or refused) has no roughness file beside it to look for.
        material.roughnessTexture =
            diffusePath.empty() ? std::make_shared<Texture>()
                                : TextureCache::instance().get(texturepaths::roughnessPathFor(diffusePath));
    }
    if (aiGetMaterialTextureCount(&source, aiTextureType_SPECULAR) > 0) {
        material.specularTexture = loadMaterialTexture(scene, source, aiTextureType_SPECULAR);
    }
    if (aiGetMaterialTextureCount(&source, aiTextureType_NORMALS) > 0) {
        material.normalTexture = loadMaterialTexture(scene, source, aiTextureType_NORMALS);
    }
}

std::shared_ptr<Texture> Model::loadMaterialTexture(const aiScene& scene, const aiMaterial& source,
                                                    int type) {
    // The type arrives as an int because Model.h only forward-declares Assimp structs and does not
    // see this enum.
    const auto textureType = static_cast<aiTextureType>(type);
    aiString reference;
    aiGetMaterialTexture(&source, textureType, 0, &reference, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
    aiString file;
    aiGetMaterialString(&source, "$tex.file", textureType, 0, &file);

    // Embedded data is tried first, since such a reference may be an index like "*0" and not a
    // file name.
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(file.C_Str())) {
        return makeEmbeddedTexture(*embedded);
    }
    return loadTextureFile(reference.C_Str());
}

std::shared_ptr<Texture> Model::loadTextureFile(const std::string& reference) {
    const std::string fileName = texturepaths::fileNameOf(reference);
    if (!texturepaths::staysInsideDirectory(fileName)) {
        // The model file is outside input: a reference must not reach files beyond the texture directory.
        log::error("Texture reference leaves the texture directory, not loaded: ", reference);
        app::LoadReport::add("Texture reference leaves the texture directory, not loaded: " + reference);
        return std::make_shared<Texture>();
    }
    // With directory "assets/textures" and file name "wood.png" this asks the cache for
    // "assets/textures/wood.png".
    return TextureCache::instance().get(textureDirectory + "/" + fileName);
}

} // namespace ev::graphics
