// The generated sets as the demo imports them: Assimp with the demo's flags,
// materials and texture names, where the geometry stands relative to the lights
// and the camera path, and faces wound outward.
#include <algorithm>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kImportFlags = aiProcess_CalcTangentSpace | aiProcess_Triangulate |
                                  aiProcess_GenSmoothNormals | aiProcess_PreTransformVertices |
                                  aiProcess_FlipUVs;

struct Triangle {
    glm::vec3 a, b, c;
    glm::vec3 lo() const { return glm::min(a, glm::min(b, c)); }
    glm::vec3 hi() const { return glm::max(a, glm::max(b, c)); }
};

// One imported model file, kept for the whole test program.
class Model {
public:
    explicit Model(const std::string& file) {
        scene = importer.ReadFile("assets/models/" + file, kImportFlags);
    }
    const aiScene* scene = nullptr;

    const aiMesh* mesh(const std::string& material) const {
        for (unsigned i = 0; scene && i < scene->mNumMeshes; ++i) {
            if (materialName(scene->mMeshes[i]->mMaterialIndex) == material) {
                return scene->mMeshes[i];
            }
        }
        return nullptr;
    }
    std::string materialName(unsigned index) const {
        aiString name;
        scene->mMaterials[index]->Get(AI_MATKEY_NAME, name);
        return name.C_Str();
    }
    std::vector<Triangle> triangles(const aiMesh* m) const {
        std::vector<Triangle> out;
        auto p = [&](unsigned i) {
            return glm::vec3(m->mVertices[i].x, m->mVertices[i].y, m->mVertices[i].z);
        };
        for (unsigned f = 0; f < m->mNumFaces; ++f) {
            const aiFace& face = m->mFaces[f];
            out.push_back({p(face.mIndices[0]), p(face.mIndices[1]), p(face.mIndices[2])});
        }
        return out;
    }
    std::vector<Triangle> allTriangles() const {
        std::vector<Triangle> out;
        for (unsigned i = 0; scene && i < scene->mNumMeshes; ++i) {
            auto t = triangles(scene->mMeshes[i]);
            out.insert(out.end(), t.begin(), t.end());
        }
        return out;
    }

private:
    Assimp::Importer importer;
};

const Model& model(const std::string& file) {
    static std::map<std::string, std::unique_ptr<Model>> cache;
    auto& slot = cache[file];
    if (!slot) {
        slot = std::make_unique<Model>(file);
    }
    return *slot;
}

std::string textureName(const aiMaterial* material, aiTextureType type) {
    if (aiGetMaterialTextureCount(material, type) == 0) {
        return {};
    }
    aiString path;
    aiGetMaterialTexture(material, type, 0, &path);
    return path.C_Str();
}

// What the generator means each file to hold: material name -> texture set ("" = none).
struct Expected {
    const char* file;
    std::map<std::string, std::string> materials;
};

const Expected kExpected[] = {
    {"test2.fbx",
     {{"Floor", "WetConcrete"},
      {"Shell", "ConcretePanel"},
      {"Concrete", "ConcretePanel"},
      {"Steel", "DarkMetal"},
      {"Limestone", "Limestone"},
      {"Monolith", "PolishedStone"},
      {"PoolWater", "PoolTile"},
      {"Puddles", "Water"}}},
    {"test3.fbx",
     {{"Ground", "Ground"},
      {"Rock", "Rock"},
      {"Road", "Asphalt"},
      {"Lake", "Water"},
      {"Steel", "DarkMetal"},
      {"Kerb", "ConcretePanel"}}},
    {"neonsign.fbx",
     {{"NeonEmber", ""},
      {"NeonVale", ""},
      {"LampGlass", ""},
      {"NightSky", "NightSky"},
      {"FarRidges", ""},
      {"BrightStars", ""},
      {"FaintStars", ""}}},
};

void PrintTo(const Expected& expected, std::ostream* out) {
    *out << expected.file;
}

class GeneratedModel : public ::testing::TestWithParam<Expected> {};

TEST_P(GeneratedModel, ImportsWithTheDemosFlagsAndNamesExistingTextures) {
    const Expected& expected = GetParam();
    const Model& m = model(expected.file);
    ASSERT_NE(m.scene, nullptr) << expected.file;
    EXPECT_FALSE(m.scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE);
    ASSERT_NE(m.scene->mRootNode, nullptr);
    ASSERT_EQ(m.scene->mNumMaterials, expected.materials.size());
    EXPECT_EQ(m.scene->mNumMeshes, expected.materials.size());

    for (const auto& [name, set] : expected.materials) {
        const aiMesh* mesh = m.mesh(name);
        ASSERT_NE(mesh, nullptr) << name;
        EXPECT_GT(mesh->mNumFaces, 0u) << name;
        EXPECT_TRUE(mesh->HasNormals() && mesh->HasTextureCoords(0) && mesh->HasTangentsAndBitangents())
            << name;
        const aiMaterial* material = m.scene->mMaterials[mesh->mMaterialIndex];
        std::string diffuse = textureName(material, aiTextureType_DIFFUSE);
        std::string normal = textureName(material, aiTextureType_NORMALS);
        if (set.empty()) {
            EXPECT_TRUE(diffuse.empty() && normal.empty()) << name;
            continue;
        }
        EXPECT_EQ(diffuse, set + "_basecolor.png");
        EXPECT_EQ(normal, set + "_normal.png");
        // The demo derives the roughness file from the diffuse file's name.
        std::string roughness = diffuse;
        roughness.replace(roughness.find("basecolor"), 9, "roughness");
        for (const std::string& file : {diffuse, normal, roughness}) {
            EXPECT_TRUE(std::filesystem::exists("assets/textures/" + file)) << file;
        }
    }
}

TEST_P(GeneratedModel, StaysWithinTheVertexBudget) {
    const Model& m = model(GetParam().file);
    ASSERT_NE(m.scene, nullptr);
    unsigned vertices = 0;
    for (unsigned i = 0; i < m.scene->mNumMeshes; ++i) {
        vertices += m.scene->mMeshes[i]->mNumVertices;
    }
    EXPECT_LT(vertices, 100000u) << "llvmpipe has to draw this several times a frame";
}

// Every triangle is wound counter-clockwise around its normals, and the closed
// parts are closed: each edge meets its reverse, and the enclosed volume is positive
// (faces point outward) or, for the sky seen from inside, negative.
TEST_P(GeneratedModel, FacesAreWoundOutward) {
    const Expected& expected = GetParam();
    const Model& m = model(expected.file);
    ASSERT_NE(m.scene, nullptr);
    // Height fields, the road ribbon, the puddles' films on the hall's floor, and what only
    // the emissive pass draws (culling back faces, never into the shadow map): the far
    // ridges' curtain and the stars, single triangles turned to the sky's centre. What
    // lies on the ground must face up, or the shadow pass culls it.
    const std::vector<std::string> open = {"Ground",    "Rock",        "Road",      "Puddles",
                                           "FarRidges", "BrightStars", "FaintStars"};
    const std::vector<std::string> upward = {"Ground", "Road", "Puddles"};
    const std::vector<std::string> inward = {"NightSky"};
    for (unsigned i = 0; i < m.scene->mNumMeshes; ++i) {
        const aiMesh* mesh = m.scene->mMeshes[i];
        std::string name = m.materialName(mesh->mMaterialIndex);
        const bool up = std::find(upward.begin(), upward.end(), name) != upward.end();
        int disagreeing = 0, downward = 0;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const unsigned* ix = mesh->mFaces[f].mIndices;
            auto p = [&](int k) {
                return glm::vec3(mesh->mVertices[ix[k]].x, mesh->mVertices[ix[k]].y,
                                 mesh->mVertices[ix[k]].z);
            };
            glm::vec3 geometric = glm::cross(p(1) - p(0), p(2) - p(0));
            if (glm::length(geometric) < 1e-4f) {
                continue;
            }
            glm::vec3 n(0.0f);
            for (int k = 0; k < 3; ++k) {
                n += glm::vec3(mesh->mNormals[ix[k]].x, mesh->mNormals[ix[k]].y, mesh->mNormals[ix[k]].z);
            }
            disagreeing += glm::dot(geometric, n) <= 0.0f;
            downward += up && geometric.y <= 0.0f;
        }
        EXPECT_EQ(disagreeing, 0) << name;
        EXPECT_EQ(downward, 0) << name << " has faces turned away from the sky";
        if (std::find(open.begin(), open.end(), name) != open.end()) {
            continue;
        }
        // Edges keyed by positions rounded to 1/100 unit: the importer unshares vertices.
        std::map<std::array<long, 6>, int> edges;
        double volume = 0.0;
        auto key = [](const glm::vec3& a, const glm::vec3& b) {
            auto r = [](float v) {
                return std::lround(v * 100.0f);
            };
            return std::array<long, 6>{r(a.x), r(a.y), r(a.z), r(b.x), r(b.y), r(b.z)};
        };
        for (const Triangle& t : m.triangles(mesh)) {
            glm::vec3 v[3] = {t.a, t.b, t.c};
            for (int k = 0; k < 3; ++k) {
                if (key(v[k], v[(k + 1) % 3]) != key(v[(k + 1) % 3], v[k])) {
                    edges[key(v[k], v[(k + 1) % 3])] += 1;
                    edges[key(v[(k + 1) % 3], v[k])] -= 1;
                }
            }
            volume += glm::dot(glm::dvec3(t.a), glm::cross(glm::dvec3(t.b), glm::dvec3(t.c))) / 6.0;
        }
        long unmatched =
            std::count_if(edges.begin(), edges.end(), [](const auto& e) { return e.second != 0; });
        EXPECT_EQ(unmatched, 0) << name << " is not closed";
        if (std::find(inward.begin(), inward.end(), name) != inward.end()) {
            EXPECT_LT(volume, 0.0) << name << " faces outward";
        } else {
            EXPECT_GT(volume, 0.0) << name << " faces inward";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, GeneratedModel, ::testing::ValuesIn(kExpected), [](const auto& info) {
    return std::string(info.param.file).substr(0, 5) == "neons" ? std::string("neonsign")
                                                                : std::string(info.param.file).substr(0, 5);
});

// The demo draws a file's meshes in the order of its node tree, with the depth test on:
// a surface drawn after what stands in front of it is not shaded where it is hidden.
// So the surfaces that enclose everything else come last: the hall's walls and floor,
// the vale's ground, the night's dome.
std::vector<std::string> drawOrder(const Model& m) {
    std::vector<std::string> order;
    std::vector<const aiNode*> pending{m.scene->mRootNode};
    while (!pending.empty()) {
        const aiNode* node = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            order.push_back(m.materialName(m.scene->mMeshes[node->mMeshes[i]]->mMaterialIndex));
        }
        for (unsigned i = node->mNumChildren; i > 0; --i) {
            pending.push_back(node->mChildren[i - 1]);
        }
    }
    return order;
}

TEST(GeneratedModel, EnclosingSurfacesAreDrawnLast) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"test2.fbx", {"Shell", "Floor"}},
        {"test3.fbx", {"Ground"}},
        {"neonsign.fbx", {"NightSky"}},
    };
    for (const auto& [file, last] : cases) {
        const Model& m = model(file);
        ASSERT_NE(m.scene, nullptr) << file;
        const std::vector<std::string> order = drawOrder(m);
        ASSERT_GE(order.size(), last.size()) << file;
        EXPECT_EQ(std::vector<std::string>(order.end() - static_cast<long>(last.size()), order.end()), last)
            << file;
    }
}

TEST(GeneratedModel, NeonColoursSurviveTheRoundTripAboveOne) {
    const Model& m = model("neonsign.fbx");
    ASSERT_NE(m.scene, nullptr);
    const std::map<std::string, glm::vec3> expected = {{"NeonEmber", {4.5f, 1.15f, 0.3f}},
                                                       {"NeonVale", {0.35f, 2.4f, 4.2f}}};
    for (const auto& [name, colour] : expected) {
        const aiMesh* mesh = m.mesh(name);
        ASSERT_NE(mesh, nullptr) << name;
        aiColor4D diffuse;
        ASSERT_EQ(
            aiGetMaterialColor(m.scene->mMaterials[mesh->mMaterialIndex], "$clr.diffuse", 0, 0, &diffuse),
            AI_SUCCESS);
        EXPECT_NEAR(diffuse.r, colour.r, 1e-4f);
        EXPECT_NEAR(diffuse.g, colour.g, 1e-4f);
        EXPECT_NEAR(diffuse.b, colour.b, 1e-4f);
    }
}

// ---- placement against the fixed camera path and lights ----

struct Key {
    double time;
    glm::vec3 position;
};

// The camera's position keys; keys less than a hundredth of a second apart are cuts.
const std::vector<Key> kCameraKeys = {
    {0.324, {-150, 50, -4527.847f}},
    {13.384, {-150, 50, -532.014f}},
    {13.385, {-171.256f, 1151, -432.014f}},
    {22.09, {-171.256f, 100, -832.014f}},
    {22.1, {-150, 50, -4527.847f}},
    {26.468, {-450, 50, -4527.847f}},
    {26.469, {-950, 220, -1500}},
    {31, {-950, 220, -1000}},
    {31.001, {-150, 50, -4527.847f}},
    {70, {-150, 50, -4527.847f}},
    {70.001, {695.545f, 3549.917f, 444.911f}},
    {75, {2074.105f, 3619.452f, 444.911f}},
    {88, {2207.98f, 220.687f, 530.723f}},
    {88.001, {-203.708f, 279.102f, -1005.43f}},
    {100, {-975.286f, 279.102f, -1005.43f}},
};

float inOutQuad(float s) {
    return s < 0.5f ? 2 * s * s : 1 - (-2 * s + 2) * (-2 * s + 2) / 2;
}

glm::vec3 cameraAt(double t) {
    for (size_t i = 0; i + 1 < kCameraKeys.size(); ++i) {
        const Key &a = kCameraKeys[i], &b = kCameraKeys[i + 1];
        if (t >= a.time && t <= b.time) {
            float s = static_cast<float>((t - a.time) / (b.time - a.time));
            return a.position + (b.position - a.position) * inOutQuad(s);
        }
    }
    return t < kCameraKeys.front().time ? glm::vec3(-663, 62, 321) : kCameraKeys.back().position;
}

// Camera positions along every stretch of the path between `from` and `to` seconds,
// at most 25 units apart (the eased path runs along the straight line between keys).
std::vector<glm::vec3> cameraSamples(double from, double to) {
    std::vector<glm::vec3> samples;
    if (from <= 0.0) {
        samples.push_back({-663, 62, 321}); // before the first key
    }
    for (size_t i = 0; i + 1 < kCameraKeys.size(); ++i) {
        const Key &a = kCameraKeys[i], &b = kCameraKeys[i + 1];
        if (b.time - a.time < 0.01 || a.time < from || b.time > to) {
            continue;
        }
        int steps = std::max(1, static_cast<int>(glm::length(b.position - a.position) / 25.0f));
        for (int k = 0; k <= steps; ++k) {
            samples.push_back(
                glm::mix(a.position, b.position, static_cast<float>(k) / static_cast<float>(steps)));
        }
    }
    return samples;
}

float pointTriangleDistance(const glm::vec3& p, const Triangle& t) {
    // Closest point on a triangle (Ericson, Real-Time Collision Detection 5.1.5).
    glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return glm::length(p - t.a);
    glm::vec3 bp = p - t.b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return glm::length(p - t.b);
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return glm::length(p - (t.a + ab * (d1 / (d1 - d3))));
    glm::vec3 cp = p - t.c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return glm::length(p - t.c);
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return glm::length(p - (t.a + ac * (d2 / (d2 - d6))));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return glm::length(p - (t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    float denom = 1.0f / (va + vb + vc);
    return glm::length(p - (t.a + ab * (vb * denom) + ac * (vc * denom)));
}

// Smallest distance from any sample to any triangle, with the sample it occurs at.
std::pair<float, glm::vec3> closestApproach(const std::vector<Triangle>& triangles,
                                            const std::vector<glm::vec3>& samples, float searchRadius) {
    std::pair<float, glm::vec3> best{searchRadius, glm::vec3(0)};
    for (const glm::vec3& p : samples) {
        for (const Triangle& t : triangles) {
            glm::vec3 lo = t.lo() - glm::vec3(best.first), hi = t.hi() + glm::vec3(best.first);
            if (glm::any(glm::lessThan(p, lo)) || glm::any(glm::greaterThan(p, hi))) {
                continue;
            }
            float d = pointTriangleDistance(p, t);
            if (d < best.first) {
                best = {d, p};
            }
        }
    }
    return best;
}

constexpr float kClearance = 40.0f; // four times the near plane

TEST(GeneratedModel, NothingCutsTheCameraPath) {
    struct Case {
        std::vector<std::string> files;
        double from, to;
    };
    const Case cases[] = {{{"test2.fbx"}, 0.0, 70.0}, {{"test3.fbx", "neonsign.fbx"}, 70.0, 100.0}};
    for (const Case& c : cases) {
        std::vector<Triangle> triangles;
        for (const std::string& file : c.files) {
            ASSERT_NE(model(file).scene, nullptr) << file;
            auto t = model(file).allTriangles();
            triangles.insert(triangles.end(), t.begin(), t.end());
        }
        auto samples = cameraSamples(c.from, c.to);
        ASSERT_GT(samples.size(), 50u);
        auto [distance, where] = closestApproach(triangles, samples, kClearance);
        EXPECT_GE(distance, kClearance) << c.files[0] << " comes within " << distance << " of the camera at ("
                                        << where.x << ", " << where.y << ", " << where.z << ")";
    }
}

glm::vec3 bounds(const Model& m, bool max) {
    glm::vec3 b(max ? -1e9f : 1e9f);
    for (const Triangle& t : m.allTriangles()) {
        b = max ? glm::max(b, t.hi()) : glm::min(b, t.lo());
    }
    return b;
}

TEST(GeneratedModel, HallSpansTheFlightWithItsFloorAtZero) {
    const Model& hall = model("test2.fbx");
    ASSERT_NE(hall.scene, nullptr);
    const aiMesh* floor = hall.mesh("Floor");
    ASSERT_NE(floor, nullptr);
    float top = -1e9f;
    for (unsigned i = 0; i < floor->mNumVertices; ++i) {
        top = std::max(top, floor->mVertices[i].y);
    }
    EXPECT_FLOAT_EQ(top, 0.0f);
    // Positions come back in the generator's units (no centimetre/metre conversion).
    glm::vec3 floorLo(1e9f), floorHi(-1e9f);
    for (const Triangle& t : hall.triangles(floor)) {
        floorLo = glm::min(floorLo, t.lo());
        floorHi = glm::max(floorHi, t.hi());
    }
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(floorLo - glm::vec3(-1400, -40, -6500)), glm::vec3(0.01f))));
    EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(floorHi - glm::vec3(800, 0, 800)), glm::vec3(0.01f))));
    glm::vec3 lo = bounds(hall, false), hi = bounds(hall, true);
    EXPECT_LE(lo.z, -6500.0f);
    EXPECT_GE(hi.z, 800.0f);
    EXPECT_LT(lo.x, -950.0f - 300.0f) << "the camera passes x = -950 at 26-31 s";
    EXPECT_GT(hi.y, 1176.0f + 150.0f) << "the ceiling is above the panels";
    // The panels hang in free space: no solid crosses their planes, only the thin hangers touch them.
    for (float z : {-796.9925f, -2762.1465f, -3256.0345f, -4492.8255f}) {
        std::vector<glm::vec3> panel;
        for (float x = -440.0f; x <= 100.0f; x += 20.0f) {
            panel.push_back({x, 1176.0f, z + 60.0f});
            panel.push_back({x, 1176.0f, z - 60.0f});
        }
        EXPECT_GE(closestApproach(hall.allTriangles(), panel, 30.0f).first, 30.0f) << "panel at z " << z;
    }
}

TEST(GeneratedModel, ValeHoldsTheWhitePanelsAndLiesBelowTheLandings) {
    const Model& vale = model("test3.fbx");
    ASSERT_NE(vale.scene, nullptr);
    const aiMesh* steel = vale.mesh("Steel");
    ASSERT_NE(steel, nullptr);
    // Something of steel directly above each small panel (x -444..-244, y 1176).
    for (float z : {-796.9925f, -2762.1465f, -3256.0345f, -4492.8255f}) {
        bool held = false;
        for (const Triangle& t : vale.triangles(steel)) {
            held |= t.lo().y >= 1176.0f && t.lo().y < 1200.0f && t.lo().x <= -344.0f && t.hi().x >= -344.0f &&
                    t.lo().z <= z && t.hi().z >= z;
        }
        EXPECT_TRUE(held) << "panel at z " << z;
    }
    // Ground height under the camera where it lands and trucks, and hills beyond.
    auto groundBelow = [&](float x, float z) {
        float h = -1e9f;
        for (const Triangle& t : vale.allTriangles()) {
            if (x >= t.lo().x && x <= t.hi().x && z >= t.lo().z && z <= t.hi().z) {
                h = std::max(h, t.hi().y);
            }
        }
        return h;
    };
    EXPECT_LT(groundBelow(2208.0f, 531.0f), 221.0f - 60.0f);
    for (float x : {-975.0f, -600.0f, -204.0f}) {
        EXPECT_LT(groundBelow(x, -1005.0f), 279.0f - 60.0f) << x;
    }
    EXPECT_GT(groundBelow(-6000.0f, -3000.0f), 1500.0f) << "ridges to the west";
    EXPECT_GT(groundBelow(-1000.0f, -8000.0f), 1500.0f) << "ridges to the north";
}

// Projects a point for a camera at `eye` looking along `forward` (no roll, 16:9, the
// given vertical field of view in degrees) into normalised device coordinates.
glm::vec2 project(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& p, float fov = 45.0f) {
    glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    glm::vec3 up = glm::cross(right, forward);
    glm::vec3 d = p - eye;
    float depth = glm::dot(d, forward);
    float t = std::tan(glm::radians(0.5f * fov));
    return {glm::dot(d, right) / (depth * t * 16.0f / 9.0f), glm::dot(d, up) / (depth * t)};
}

glm::vec3 meshBound(const Model& m, const std::string& material, bool max);

TEST(GeneratedModel, SignIsFramedByTheLastShotAndSeenFromTheDescent) {
    const Model& sign = model("neonsign.fbx");
    ASSERT_NE(sign.scene, nullptr);
    ASSERT_NE(sign.mesh("NeonEmber"), nullptr);
    ASSERT_NE(sign.mesh("NeonVale"), nullptr);
    // The lettering: the file also holds the lamps' glass and the sky.
    glm::vec3 lo = glm::min(meshBound(sign, "NeonEmber", false), meshBound(sign, "NeonVale", false));
    glm::vec3 hi = glm::max(meshBound(sign, "NeonEmber", true), meshBound(sign, "NeonVale", true));
    EXPECT_GT(hi.y - lo.y, 450.0f) << "two lines of letters, each at least 200 high";
    EXPECT_GT(lo.y, 200.0f) << "standing well above the road (y 50)";
    std::vector<glm::vec3> corners;
    for (int i = 0; i < 8; ++i) {
        corners.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    }
    // Inside the frame with a margin for the glow around the tubes, from one end of
    // the truck to the other.
    constexpr float kMargin = 0.8f;
    for (double t : {88.001, 91.0, 94.0, 97.0, 100.0}) {
        for (const glm::vec3& c : corners) {
            glm::vec2 ndc = project(cameraAt(t), {0, 0, -1}, c);
            EXPECT_LE(std::fabs(ndc.x), kMargin) << "t " << t;
            EXPECT_LE(std::fabs(ndc.y), kMargin) << "t " << t;
        }
    }
    glm::vec3 descent(-0.8660254f, 0.0f, -0.5f); // yaw 60 degrees
    int seen = 0;
    for (double t = 75.0; t <= 88.0; t += 0.5) {
        glm::vec2 ndc = project(cameraAt(t), descent, 0.5f * (lo + hi));
        seen += std::fabs(ndc.x) < 1.0f && std::fabs(ndc.y) < 1.0f;
    }
    EXPECT_GE(seen, 4) << "half-second samples of the descent that show the sign";
}

const glm::vec3 kHeroCamera(-150.0f, 50.0f, -4527.847f); // 31-70 s, looking -z, field of view 90 -> 45

glm::vec3 meshBound(const Model& m, const std::string& material, bool max) {
    glm::vec3 b(max ? -1e9f : 1e9f);
    const aiMesh* mesh = m.mesh(material);
    for (const Triangle& t : mesh ? m.triangles(mesh) : std::vector<Triangle>{}) {
        b = max ? glm::max(b, t.hi()) : glm::min(b, t.lo());
    }
    return b;
}

// The last panel (z -4493) is the only light near the far end during the long fixed
// shot, so the far-end forms stand close under it rather than out at the back wall.
TEST(GeneratedModel, FarEndStandsUnderTheLastPanel) {
    const Model& hall = model("test2.fbx");
    ASSERT_NE(hall.scene, nullptr);
    for (const char* material : {"Limestone", "Monolith", "PoolWater"}) {
        ASSERT_NE(hall.mesh(material), nullptr) << material;
        glm::vec3 lo = meshBound(hall, material, false), hi = meshBound(hall, material, true);
        EXPECT_GE(lo.z, -6000.0f) << material;
        EXPECT_LE(hi.z, -4600.0f) << material;
    }
}

// The monolith's polished face turns to the hero camera: the mirror images of all four
// panels behind the camera land on it, inside the frame at the shot's widest field of
// view, and those of the three far panels still at its narrowest.
TEST(GeneratedModel, MonolithMirrorsThePanelsIntoTheHeroShot) {
    const Model& hall = model("test2.fbx");
    ASSERT_NE(hall.scene, nullptr);
    ASSERT_NE(hall.mesh("Monolith"), nullptr);
    glm::vec3 lo = meshBound(hall, "Monolith", false), hi = meshBound(hall, "Monolith", true);
    const float face = hi.z;
    ASSERT_LT(face, kHeroCamera.z - 300.0f);
    int inNarrowView = 0;
    for (float z : {-796.9925f, -2762.1465f, -3256.0345f, -4492.8255f}) {
        glm::vec3 panel(-171.3f, 1176.0f, z);
        glm::vec3 image(panel.x, panel.y, 2.0f * face - panel.z); // mirrored in the face's plane
        glm::vec3 hit = glm::mix(kHeroCamera, image, (face - kHeroCamera.z) / (image.z - kHeroCamera.z));
        EXPECT_TRUE(hit.x > lo.x && hit.x < hi.x && hit.y > lo.y && hit.y < hi.y)
            << "panel at z " << z << " reflects at (" << hit.x << ", " << hit.y << ")";
        glm::vec2 wide = project(kHeroCamera, {0, 0, -1}, hit, 90.0f);
        EXPECT_LT(std::max(std::fabs(wide.x), std::fabs(wide.y)), 1.0f) << "panel at z " << z;
        glm::vec2 narrow = project(kHeroCamera, {0, 0, -1}, hit, 45.0f);
        inNarrowView += std::max(std::fabs(narrow.x), std::fabs(narrow.y)) < 1.0f;
    }
    EXPECT_GE(inNarrowView, 3);
}

// The aerial shot (70-75 s) looks level from y 3550-3620: the peaks must rise above
// that eye line across the view, or half the frame is empty night.
TEST(GeneratedModel, ValePeaksFillTheAerialHorizon) {
    const Model& vale = model("test3.fbx");
    ASSERT_NE(vale.scene, nullptr);
    const glm::vec3 forward(-0.8660254f, 0.0f, -0.5f);
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
    const float halfWidth = std::atan(std::tan(glm::radians(22.5f)) * 16.0f / 9.0f);
    for (double t : {70.001, 75.0}) {
        glm::vec3 eye = cameraAt(t);
        constexpr int kBins = 24;
        std::vector<float> highest(kBins, -1.0f); // largest elevation (rise over distance) per heading
        for (const Triangle& tri : vale.allTriangles()) {
            for (const glm::vec3& p : {tri.a, tri.b, tri.c}) {
                glm::vec3 d = p - eye;
                float ahead = glm::dot(d, forward);
                if (ahead <= 0.0f) {
                    continue;
                }
                float heading = std::atan2(glm::dot(d, right), ahead);
                int bin = static_cast<int>((heading + halfWidth) / (2.0f * halfWidth) * kBins);
                if (bin >= 0 && bin < kBins) {
                    float distance = std::hypot(d.x, d.z);
                    highest[bin] = std::max(highest[bin], d.y / distance);
                }
            }
        }
        int filled =
            static_cast<int>(std::count_if(highest.begin(), highest.end(), [](float e) { return e > 0.0f; }));
        EXPECT_GE(filled, kBins * 3 / 4) << "headings with rock above the eye line at t " << t;
    }
}

// Cliffs take their texture along the axis they face, so no rock triangle has its
// texture smeared: texture area per world area stays within a factor two across them.
TEST(GeneratedModel, RockTextureIsNotSmearedOnCliffs) {
    const Model& vale = model("test3.fbx");
    ASSERT_NE(vale.scene, nullptr);
    const aiMesh* rock = vale.mesh("Rock");
    ASSERT_NE(rock, nullptr);
    float lowest = 1e9f, highest = 0.0f;
    for (unsigned f = 0; f < rock->mNumFaces; ++f) {
        const unsigned* ix = rock->mFaces[f].mIndices;
        auto p = [&](int k) {
            return glm::vec3(rock->mVertices[ix[k]].x, rock->mVertices[ix[k]].y, rock->mVertices[ix[k]].z);
        };
        auto uv = [&](int k) {
            return glm::vec2(rock->mTextureCoords[0][ix[k]].x, rock->mTextureCoords[0][ix[k]].y);
        };
        float world = glm::length(glm::cross(p(1) - p(0), p(2) - p(0)));
        glm::vec2 e1 = uv(1) - uv(0), e2 = uv(2) - uv(0);
        float texture = std::fabs(e1.x * e2.y - e1.y * e2.x);
        if (world > 1.0f) {
            lowest = std::min(lowest, texture / world);
            highest = std::max(highest, texture / world);
        }
    }
    ASSERT_GT(highest, 0.0f);
    EXPECT_GT(lowest, 0.5f * highest);
}

// ---- the night over the vale ----

struct Dome {
    glm::vec3 centre;
    float radius;
};

// The sky is a sphere seen from inside: its centre is the middle of its bounds.
Dome skyDome(const Model& glowing) {
    glm::vec3 lo = meshBound(glowing, "NightSky", false), hi = meshBound(glowing, "NightSky", true);
    return {0.5f * (lo + hi), 0.5f * (hi.x - lo.x)};
}

std::vector<glm::vec3> vertices(const Model& m, const std::string& material) {
    std::vector<glm::vec3> out;
    for (const Triangle& t : m.mesh(material) ? m.triangles(m.mesh(material)) : std::vector<Triangle>{}) {
        out.insert(out.end(), {t.a, t.b, t.c});
    }
    return out;
}

// The layers of the night, from the camera out: the vale's own hills around the
// flight, the landing, the road and the sign; the far ridges' curtain; the stars;
// the dome. (The farthest hills, where only the aerial shot looks, run on beyond
// the dome, which covers them.)
TEST(GeneratedModel, NightSkyLiesBeyondEveryRidge) {
    const Model& glowing = model("neonsign.fbx");
    const Model& vale = model("test3.fbx");
    ASSERT_NE(glowing.scene, nullptr);
    ASSERT_NE(vale.scene, nullptr);
    ASSERT_NE(glowing.mesh("NightSky"), nullptr);
    const Dome dome = skyDome(glowing);
    for (const glm::vec3& p : vertices(glowing, "NightSky")) {
        ASSERT_NEAR(glm::length(p - dome.centre), dome.radius, 0.01f * dome.radius) << "the sky is no sphere";
    }
    auto farthest = [&](const std::vector<glm::vec3>& points) {
        float d = 0.0f;
        for (const glm::vec3& p : points) {
            d = std::max(d, glm::length(p - dome.centre));
        }
        return d;
    };
    auto nearest = [&](const std::vector<glm::vec3>& points) {
        float d = 1e9f;
        for (const glm::vec3& p : points) {
            d = std::min(d, glm::length(p - dome.centre));
        }
        return d;
    };
    std::vector<glm::vec3> terrain;
    for (const Triangle& t : vale.allTriangles()) {
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            if (glm::length(glm::vec2(p.x - 500.0f, p.z + 1500.0f)) < 5000.0f) {
                terrain.push_back(p);
            }
        }
    }
    const auto ridges = vertices(glowing, "FarRidges");
    const auto bright = vertices(glowing, "BrightStars"), faint = vertices(glowing, "FaintStars");
    ASSERT_FALSE(ridges.empty());
    ASSERT_FALSE(bright.empty());
    ASSERT_FALSE(faint.empty());
    ASSERT_FALSE(terrain.empty());
    EXPECT_LT(farthest(terrain), nearest(ridges)) << "the far ridges' curtain cuts into the vale";
    EXPECT_LT(farthest(ridges), dome.radius) << "the far ridges' crests are cut by the sky";
    for (const auto* stars : {&bright, &faint}) {
        EXPECT_LT(farthest(*stars), dome.radius);
        EXPECT_GT(nearest(*stars), farthest(ridges)) << "stars in front of the far ridges";
    }
}

// The dome is drawn only where it lies inside the far plane (10000): from every
// camera of the vale, its farthest point in the frame is nearer than that.
TEST(GeneratedModel, NightSkyStaysInsideTheFarPlaneOfEveryValeShot) {
    const Model& glowing = model("neonsign.fbx");
    ASSERT_NE(glowing.mesh("NightSky"), nullptr);
    const Dome dome = skyDome(glowing);
    constexpr float kFarPlane = 10000.0f;
    const float tanHalf = std::tan(glm::radians(22.5f));
    float deepest = 0.0f;
    for (size_t i = 0; i + 1 < kCameraKeys.size(); ++i) {
        const Key &a = kCameraKeys[i], &b = kCameraKeys[i + 1];
        if (a.time < 70.0 || b.time - a.time < 0.01) {
            continue;
        }
        const glm::vec3 forward = b.time <= 88.0 ? glm::vec3(-0.8660254f, 0.0f, -0.5f) : glm::vec3(0, 0, -1);
        const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0, 1, 0)));
        const glm::vec3 up = glm::cross(right, forward);
        for (int s = 0; s <= 10; ++s) {
            const glm::vec3 eye = glm::mix(a.position, b.position, static_cast<float>(s) / 10.0f);
            for (float x = -1.0f; x <= 1.0f; x += 0.25f) {
                for (float y = -1.0f; y <= 1.0f; y += 0.25f) {
                    // A ray whose step along `forward` is 1, so its length is the depth.
                    const glm::vec3 d = forward + right * (x * tanHalf * 16.0f / 9.0f) + up * (y * tanHalf);
                    const glm::vec3 o = eye - dome.centre;
                    const float qa = glm::dot(d, d), qb = glm::dot(o, d),
                                qc = glm::dot(o, o) - dome.radius * dome.radius;
                    ASSERT_LT(qc, 0.0f) << "a camera outside the sky";
                    deepest = std::max(deepest, (-qb + std::sqrt(qb * qb - qa * qc)) / qa);
                }
            }
        }
    }
    EXPECT_LT(deepest, kFarPlane);
    EXPECT_GT(deepest, 0.8f * kFarPlane) << "the sky could stand farther out";
}

} // namespace
