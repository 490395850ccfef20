// Generated scene -> aiScene -> ASCII FBX text with a fixed creation stamp.
#include "FbxWriter.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>
#include <fstream>
#include <memory>

namespace ev::assetgen {

namespace {

// The caller owns the result. AddProperty copies the data it is given, so the local strings and
// colours may go out of scope. A material without a texture set gets its colours and shininess
// only; one with a set refers to its base colour and normal maps by bare file name, with no
// folder.
aiMaterial* convertMaterial(const GenMaterial& source) {
    auto* material = new aiMaterial();
    aiString name(source.name);
    material->AddProperty(&name, AI_MATKEY_NAME);
    aiColor3D diffuse(source.diffuse.r, source.diffuse.g, source.diffuse.b);
    material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
    aiColor3D specular(1.0f, 1.0f, 1.0f);
    material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
    material->AddProperty(&source.shininess, 1, AI_MATKEY_SHININESS);
    if (!source.textureSet.empty()) {
        aiString base(source.textureSet + "_basecolor.png");
        material->AddProperty(&base, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
        aiString normal(source.textureSet + "_normal.png");
        material->AddProperty(&normal, AI_MATKEY_TEXTURE(aiTextureType_NORMALS, 0));
    }
    return material;
}

// The arrays come from new[] because aiMesh and aiFace free them with delete[] in their
// destructors.
aiMesh* convertMesh(const GenMesh& source) {
    auto* mesh = new aiMesh();
    mesh->mName = aiString(source.name);
    // The index is carried over as it is, which holds because buildScene keeps the materials in
    // their original order.
    mesh->mMaterialIndex = source.material;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    unsigned count = static_cast<unsigned>(source.vertices.size());
    mesh->mNumVertices = count;
    mesh->mVertices = new aiVector3D[count];
    mesh->mNormals = new aiVector3D[count];
    mesh->mTextureCoords[0] = new aiVector3D[count];
    mesh->mNumUVComponents[0] = 2;
    for (unsigned i = 0; i < count; ++i) {
        const GenVertex& v = source.vertices[i];
        mesh->mVertices[i] = aiVector3D(v.position.x, v.position.y, v.position.z);
        mesh->mNormals[i] = aiVector3D(v.normal.x, v.normal.y, v.normal.z);
        mesh->mTextureCoords[0][i] = aiVector3D(v.uv.x, v.uv.y, 0.0f);
    }
    // Three indices make a triangle; the division drops a remainder, so 7 indices would give 2
    // faces.
    unsigned faces = static_cast<unsigned>(source.indices.size() / 3);
    mesh->mNumFaces = faces;
    mesh->mFaces = new aiFace[faces];
    for (unsigned f = 0; f < faces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices =
            new unsigned[3]{source.indices[3 * f], source.indices[3 * f + 1], source.indices[3 * f + 2]};
    }
    return mesh;
}

} // namespace

// Builds a flat tree: one child of the root for each mesh, carrying the mesh's name. The returned
// scene owns all its materials, meshes and nodes, and the caller has to delete it.
aiScene* FbxWriter::buildScene(const GenScene& scene) {
    auto* out = new aiScene();
    out->mRootNode = new aiNode("Root");
    out->mNumMaterials = static_cast<unsigned>(scene.materials.size());
    out->mMaterials = new aiMaterial*[out->mNumMaterials];
    for (unsigned i = 0; i < out->mNumMaterials; ++i) {
        out->mMaterials[i] = convertMaterial(scene.materials[i]);
    }
    unsigned meshes = static_cast<unsigned>(scene.meshes.size());
    out->mNumMeshes = meshes;
    out->mMeshes = new aiMesh*[meshes];
    out->mRootNode->mNumChildren = meshes;
    out->mRootNode->mChildren = new aiNode*[meshes];
    for (unsigned i = 0; i < meshes; ++i) {
        out->mMeshes[i] = convertMesh(scene.meshes[i]);
        auto* node = new aiNode(scene.meshes[i].name);
        node->mParent = out->mRootNode;
        node->mNumMeshes = 1;
        // Nodes refer to meshes by their index in the scene, so child i shows mesh i.
        node->mMeshes = new unsigned[1]{i};
        out->mRootNode->mChildren[i] = node;
    }
    return out;
}

std::string FbxWriter::normaliseTimestamp(std::string text) {
    size_t block = text.find("CreationTimeStamp:");
    if (block == std::string::npos) {
        return text;
    }
    // The block ends at its first closing brace. The end keeps the search from changing a field of
    // the same name further down the file.
    size_t end = text.find('}', block);
    const std::pair<const char*, const char*> fixed[] = {
        {"Year: ", "2024"}, {"Month: ", "1"},  {"Day: ", "1"},        {"Hour: ", "0"},
        {"Minute: ", "0"},  {"Second: ", "0"}, {"Millisecond: ", "0"}};
    for (const auto& [key, value] : fixed) {
        // The search is case-sensitive, so "Second: " does not match inside "Millisecond: ".
        size_t at = text.find(key, block);
        if (at == std::string::npos || at > end) {
            continue;
        }
        size_t start = at + std::char_traits<char>::length(key);
        // Stopping before the CR or LF keeps the exporter's line ending.
        size_t stop = text.find_first_of("\r\n", start);
        text.replace(start, stop - start, value);
        // A new value may differ in length and move the brace: "Millisecond: 417" becomes
        // "Millisecond: 0", two characters shorter.
        end = text.find('}', block);
    }
    return text;
}

std::string FbxWriter::toText(const GenScene& scene, std::string& error) {
    // Exporting does not take over the scene, so the pointer frees it on both ways out.
    std::unique_ptr<aiScene> ai(buildScene(scene));
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(ai.get(), "fbxa");
    if (!blob) {
        error = exporter.GetErrorString();
        return {};
    }
    // The blob belongs to the exporter and goes with it, so its bytes are copied into a string
    // before returning.
    return normaliseTimestamp(std::string(static_cast<const char*>(blob->data), blob->size));
}

bool FbxWriter::write(const GenScene& scene, const std::string& path, std::string& error) {
    std::string text = toText(scene, error);
    // An empty text means the export failed and `error` is already set. Leaving before the file is
    // opened keeps an earlier file at this path intact.
    if (text.empty()) {
        return false;
    }
    // Binary mode stops Windows from turning LF into CR LF, which would make the bytes differ
    // between platforms.
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // A failed open leaves the stream in a failed state and the write does nothing, so this one
    // test covers both.
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace ev::assetgen
