// A model file turned into meshes with filled materials through Assimp. Texture
// files are looked up by file name in a texture directory, not by the paths the
// file stores; a roughness map is derived from the diffuse map's name.
#pragma once

#include "app/AssetRoot.h"
#include "graphics/Mesh.h"
#include "graphics/ShaderProgram.h"
#include "graphics/Texture.h"

#include "PlatformGl.h"

#include <memory>
#include <string>
#include <vector>

struct aiMaterial;
struct aiMesh;
struct aiNode;
struct aiScene;
struct aiTexture;

namespace ev::graphics {

class Model {
public:
    // Meshes without a diffuse texture are drawn with the asset root's textures/white.png.
    explicit Model(const app::AssetRoot& assets = app::AssetRoot());

    // Appends every mesh of the file, in node order. An unreadable file is
    // logged, added to the current load report, and leaves the meshes as they were.
    void loadModel(const std::string& path, const std::string& textureDirectory);
    void draw(std::shared_ptr<ShaderProgram> program, GLenum mode);

    std::vector<Mesh>& getMeshes() { return meshes; }
    const std::string& getTextureDirectory() const { return textureDirectory; }

private:
    void processNode(const aiScene& scene, const aiNode& node);
    void processMesh(const aiScene& scene, const aiMesh& source);
    void fillMaterial(const aiScene& scene, const aiMaterial& source, Material& material);
    std::shared_ptr<Texture> loadMaterialTexture(const aiScene& scene, const aiMaterial& source, int type);
    std::shared_ptr<Texture> loadTextureFile(const std::string& reference);

    std::vector<Mesh> meshes;
    std::string textureDirectory;
    std::string fallbackDiffuse;
};

} // namespace ev::graphics
