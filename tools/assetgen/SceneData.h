// What the set builders hand to the FBX writer: materials and triangle meshes
// with per-vertex normals and texture coordinates, in world units (+y up).
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ev::assetgen {

struct GenVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

struct GenMesh {
    std::string name;
    unsigned material = 0;
    std::vector<GenVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise seen from the front
};

struct GenMaterial {
    std::string name;
    glm::vec3 diffuse{1.0f}; // multiplies the base colour; above 1 for the glowing sign
    std::string textureSet;  // "<textureSet>_basecolor.png" / "_normal.png"; empty: untextured
    float shininess = 32.0f;
};

struct GenScene {
    std::vector<GenMaterial> materials;
    std::vector<GenMesh> meshes;

    unsigned addMaterial(const GenMaterial& material) {
        materials.push_back(material);
        return static_cast<unsigned>(materials.size() - 1);
    }

    // Takes over another scene's materials and meshes (one file, several makers).
    void append(GenScene other) {
        const unsigned offset = static_cast<unsigned>(materials.size());
        materials.insert(materials.end(), other.materials.begin(), other.materials.end());
        for (GenMesh& mesh : other.meshes) {
            mesh.material += offset;
            meshes.push_back(std::move(mesh));
        }
    }
};

} // namespace ev::assetgen
