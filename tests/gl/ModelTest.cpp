// Model import: fixture files are built as Assimp scenes in code and written
// with Assimp's ASCII FBX exporter, then read back through Model.
#include "graphics/Model.h"
#include "app/LoadReport.h"
#include "graphics/Shader.h"
#include "graphics/TextureCache.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <assimp/Exporter.hpp>
#include <assimp/scene.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace ev::graphics;

// Builds small scenes in memory with makeMaterial, makeTriangle and the embedded-texture helpers,
// lets exportScene write them as FBX into the fixture's temporary directory, and loads the result
// through Model. captureLoad returns what the load printed, so the tests can check log text beside
// the meshes, materials and textures that came out. Expected file textures are fetched from the
// shared TextureCache and compared by pointer, which shows that a slot refers to the right file
// and shares the cached object. Tests about failures also keep a LoadReport alive during the load
// and compare its messages with the log.
struct MaterialFixture {
    bool colors = false; // ambient, diffuse, specular and shininess keys
    const char* diffuse = nullptr;
    const char* specular = nullptr;
    const char* normals = nullptr;
};

// Adds only the keys the fixture asks for, so a default fixture gives a material without any
// properties. The caller owns the pointer until exportScene places it in a scene.
aiMaterial* makeMaterial(const MaterialFixture& fixture) {
    auto* material = new aiMaterial();
    if (fixture.colors) {
        const aiColor3D ambient(0.1f, 0.2f, 0.3f), diffuse(0.4f, 0.5f, 0.6f), specular(0.7f, 0.8f, 0.9f);
        const float shininess = 32.0f;
        material->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
        material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
        material->AddProperty(&specular, 1, AI_MATKEY_COLOR_SPECULAR);
        material->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    }
    // Each reference becomes texture 0 of its type. A null pointer means that the key is left out
    // altogether, which also keeps aiString from being built from null.
    const std::pair<const char*, aiTextureType> textures[] = {{fixture.diffuse, aiTextureType_DIFFUSE},
                                                              {fixture.specular, aiTextureType_SPECULAR},
                                                              {fixture.normals, aiTextureType_NORMALS}};
    for (const auto& [reference, type] : textures) {
        if (reference != nullptr) {
            const aiString path(reference);
            material->AddProperty(&path, AI_MATKEY_TEXTURE(type, 0));
        }
    }
    return material;
}

// One triangle; with texture coordinates the importer also makes tangents.
aiMesh* makeTriangle(const char* name, unsigned int material, bool texCoords, float x) {
    // x moves the triangle along its axis so that a mesh can be recognised after import: x = 5
    // gives (5,0,0), (6,0,0) and (5,1,0), and the import test looks for the 6 in the second
    // vertex.
    auto* mesh = new aiMesh();
    mesh->mName = name;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = material;
    mesh->mNumVertices = 3;
    // The corners run counter-clockwise seen from +z. No normals are stored, so the ones generated
    // on import must come out as (0, 0, 1); reversing the order would flip them.
    mesh->mVertices = new aiVector3D[3]{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
    if (texCoords) {
        mesh->mTextureCoords[0] = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        // The coordinates sit in three-component vectors, but only u and v count.
        mesh->mNumUVComponents[0] = 2;
    }
    mesh->mNumFaces = 1;
    // aiMesh and aiFace release these arrays with delete[], so they have to come from new[].
    mesh->mFaces = new aiFace[1];
    mesh->mFaces[0].mNumIndices = 3;
    mesh->mFaces[0].mIndices = new unsigned int[3]{0, 1, 2};
    return mesh;
}

// A compressed texture stored inside the file: the image file's bytes, its format by extension.
aiTexture* makeEmbeddedFile(const std::vector<unsigned char>& file, const char* extension) {
    auto* texture = new aiTexture();
    // Assimp marks compressed data by a height of 0; the width then holds the number of bytes
    // instead of a pixel count.
    texture->mWidth = static_cast<unsigned int>(file.size());
    texture->mHeight = 0;
    // The hint is a small fixed array, so the extension must fit in it together with its
    // terminator; both callers use "png".
    std::strcpy(texture->achFormatHint, extension);
    auto* bytes = new unsigned char[file.size()];
    std::copy(file.begin(), file.end(), bytes);
    texture->pcData = reinterpret_cast<aiTexel*>(bytes);
    texture->mFilename = std::string("inside.") + extension;
    return texture;
}

// Encodes four channels so that alpha is kept. rgba must hold width * height * 4 bytes: 8 for the
// 2x1 image used below.
aiTexture* makeEmbeddedPng(const std::vector<unsigned char>& rgba, int width, int height) {
    return makeEmbeddedFile(ev::test::encodePng(width, height, 4, rgba), "png");
}

// Meshes are attached to the root node in the given order.
bool exportScene(const std::string& path, std::vector<aiMaterial*> materials, std::vector<aiMesh*> meshes,
                 std::vector<aiTexture*> textures) {
    // The scene's destructor deletes the node, materials, meshes and textures. Everything passed
    // in must therefore come from new, and must not be used again or given to a second export once
    // this function returns.
    aiScene scene;
    scene.mRootNode = new aiNode("root");
    scene.mNumMaterials = static_cast<unsigned int>(materials.size());
    scene.mMaterials = new aiMaterial*[materials.size()];
    std::copy(materials.begin(), materials.end(), scene.mMaterials);
    scene.mNumMeshes = static_cast<unsigned int>(meshes.size());
    scene.mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene.mMeshes);
    scene.mRootNode->mNumMeshes = scene.mNumMeshes;
    scene.mRootNode->mMeshes = new unsigned int[meshes.size()];
    for (unsigned int i = 0; i < scene.mNumMeshes; ++i) {
        // A node refers to meshes by their index in the scene's array, not by pointer.
        scene.mRootNode->mMeshes[i] = i;
    }
    if (!textures.empty()) {
        scene.mNumTextures = static_cast<unsigned int>(textures.size());
        scene.mTextures = new aiTexture*[textures.size()];
        std::copy(textures.begin(), textures.end(), scene.mTextures);
    }
    Assimp::Exporter exporter;
    // The exporter's status is reduced to a bool, and the tests wrap the call in ASSERT_TRUE, so a
    // fixture that could not be written stops the test before Model is involved.
    return exporter.Export(&scene, "fbxa", path) == AI_SUCCESS;
}

class ModelTest : public ev::test::GlTest {
protected:
    // Callers compare the returned pointer, so a match means the model holds the very object in
    // the cache and not a second texture with equal pixels.
    std::shared_ptr<Texture> cached(const std::string& name) const {
        return TextureCache::instance().get(dir.file(name));
    }

    // Capturing starts right before the load and ends right after it, so exact comparisons see
    // nothing printed by the test's own setup. GoogleTest allows one stdout capture at a time, so
    // no other may be open here.
    static std::string captureLoad(Model& model, const std::string& path, const std::string& textures) {
        testing::internal::CaptureStdout();
        model.loadModel(path, textures);
        return testing::internal::GetCapturedStdout();
    }

    ev::test::TempDir dir{"ev-model"};
};

TEST_F(ModelTest, ImportsMeshesMaterialsAndTextureFiles) {
    std::filesystem::create_directories(dir.file("tex"));
    ev::test::writePng(dir.file("Wall_basecolor.png"), 1, 1, 3, {10, 20, 30});
    // No material names this file. It has to be found from the diffuse name, with "basecolor"
    // replaced by "roughness".
    ev::test::writePng(dir.file("Wall_roughness.png"), 1, 1, 1, {77});
    // Two files are called brick.png, and their colours differ so that a lost sub-path is noticed:
    // the normal map must read back 40, 50, 60 and not the 70, 80, 90 of the file in the root.
    ev::test::writePng(dir.file("tex/brick.png"), 1, 1, 3, {40, 50, 60});
    ev::test::writePng(dir.file("brick.png"), 1, 1, 3, {70, 80, 90});
    const std::string file = dir.file("scene.fbx");
    // The third material names Wall_basecolor.png in a different Windows directory. Only the part
    // after the last backslash counts, so it must end up with the same texture as the first
    // material.
    ASSERT_TRUE(
        exportScene(file,
                    {makeMaterial({true, "C:\\art\\tex\\Wall_basecolor.png", "brick.png", "tex/brick.png"}),
                     makeMaterial({false, "Sign_emissive.png", "C:\\art\\brick.png", nullptr}),
                     makeMaterial({false, "D:\\elsewhere\\Wall_basecolor.png", nullptr, nullptr})},
                    {makeTriangle("first", 0, true, 0), makeTriangle("second", 1, false, 5),
                     makeTriangle("third", 2, true, 10)},
                    {}));

    Model model;
    // The report is not handed to the model, so it has to exist before the load starts in order to
    // gather its failures.
    ev::app::LoadReport report;
    const std::string out = captureLoad(model, file, dir.path());
    // The second material's diffuse map is not there, nor is the roughness map it implies.
    const std::vector<std::string> missing = {
        "Could not load texture " + dir.file("Sign_emissive.png") + ": cannot open the file",
        "Could not load texture " + dir.file("Sign_roughness.png") + ": cannot open the file"};
    // The whole output is compared, so any further message fails the test. The order matters too:
    // the diffuse map is tried before the roughness map derived from it.
    EXPECT_EQ(out, "[Ember Vale][DEBUG]: Loading Model from path: " + file + "\n[Ember Vale][ERROR]: " +
                       missing[0] + "\n[Ember Vale][ERROR]: " + missing[1] + "\n");
    EXPECT_EQ(report.failures(), missing);
    EXPECT_EQ(model.getTextureDirectory(), dir.path());
    std::vector<Mesh>& meshes = model.getMeshes();
    ASSERT_EQ(meshes.size(), 3u);

    // Node order, vertices after import, and the copy rule that drops the name.
    EXPECT_EQ(meshes[1].getVertices()[1].position, glm::vec3(6, 0, 0));
    EXPECT_EQ(meshes[1].getIndices(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(meshes[0].getName(), "");

    const Material& first = *meshes[0].getMaterial();
    EXPECT_EQ(first.ambient, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(first.diffuseColor, glm::vec3(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(first.specular, glm::vec3(0.7f, 0.8f, 0.9f));
    // The file's single shininess number fills all three components; a material without the key
    // gets 8 in each, as checked for the second mesh.
    EXPECT_EQ(first.shininess, glm::vec3(32.0f));
    // Nothing in the fixture sets roughness or tint, so these are the defaults of a material that
    // does carry colours.
    EXPECT_EQ(first.roughness, 0.1f);
    EXPECT_EQ(first.tint, glm::vec3(1.0f));
    EXPECT_EQ(first.diffuseTexture, cached("Wall_basecolor.png")) << "file name after the last backslash";
    EXPECT_EQ(first.roughnessTexture, cached("Wall_roughness.png"));
    EXPECT_EQ(first.specularTexture, cached("brick.png"));
    EXPECT_EQ(first.normalTexture, cached("tex/brick.png")) << "forward slashes stay a sub-path";
    EXPECT_EQ(ev::test::readTextureBytes(first.normalTexture->getId(), GL_RGB),
              (std::vector<unsigned char>{40, 50, 60}));
    // Another material naming the same file (meshes of one material are merged by the importer).
    EXPECT_EQ(meshes[2].getMaterial()->diffuseTexture, first.diffuseTexture) << "one texture per file";

    // Missing keys keep the defaults; a diffuse name without either word is its own roughness map.
    const Material& second = *meshes[1].getMaterial();
    EXPECT_EQ(second.ambient, glm::vec3(1.0f));
    EXPECT_EQ(second.shininess, glm::vec3(8.0f));
    // A file that cannot be opened still leaves a texture object in its slot. It keeps the path it
    // was asked for, and a level width of 0 shows that no image was uploaded.
    EXPECT_EQ(second.diffuseTexture->getPath(), dir.file("Sign_emissive.png"));
    EXPECT_EQ(second.roughnessTexture, cached("Sign_roughness.png"));
    EXPECT_EQ(ev::test::textureLevelParameter(second.roughnessTexture->getId(), GL_TEXTURE_WIDTH), 0);
    EXPECT_EQ(second.specularTexture, first.specularTexture);
    EXPECT_EQ(second.normalTexture, nullptr);
    // Without texture coordinates there is nothing to derive tangents from, so these fields must
    // be zero and not left undefined. The first mesh, which has coordinates, is the counter-check
    // after the loop.
    for (const Vertex& v : meshes[1].getVertices()) {
        EXPECT_EQ(v.texCoords, glm::vec2(0.0f));
        EXPECT_EQ(v.tangent, glm::vec3(0.0f));
        EXPECT_EQ(v.bitangent, glm::vec3(0.0f));
        EXPECT_EQ(v.normal, glm::vec3(0, 0, 1)) << "generated smooth normals";
    }
    EXPECT_NE(meshes[0].getVertices()[0].tangent, glm::vec3(0.0f));
}

TEST_F(ModelTest, ReferencesLeavingTheTextureDirectoryAreRefused) {
    // This file lies one level above the "textures" directory passed to the load. The "cannot
    // open" message expected below thus also shows that the search does not fall back to the
    // model's own directory.
    ev::test::writePng(dir.file("inside.png"), 1, 1, 3, {1, 2, 3});
    const std::string file = dir.file("escape.fbx");
    // Four references lead outside: a parent step, a drive path, an absolute path, and
    // "sub/../../x.png", which goes down one level and up two and so ends one above the start. The
    // fifth is reduced to "inside.png".
    ASSERT_TRUE(exportScene(file,
                            {makeMaterial({false, "../x.png", "C:/x.png", "/etc/x.png"}),
                             makeMaterial({false, "sub/../../x.png", nullptr, "D:\\ok\\inside.png"})},
                            {makeTriangle("a", 0, true, 0), makeTriangle("b", 1, true, 0)}, {}));

    Model model;
    const std::string out = captureLoad(model, file, dir.file("textures"));
    for (const char* reference : {"../x.png", "C:/x.png", "/etc/x.png", "sub/../../x.png"}) {
        const std::string line =
            std::string("[Ember Vale][ERROR]: Texture reference leaves the texture directory, not loaded: ") +
            reference + "\n";
        EXPECT_NE(out.find(line), std::string::npos) << reference << " in\n" << out;
    }
    // The one reference that stays inside names a file the directory does not hold.
    const std::string missing = "[Ember Vale][ERROR]: Could not load texture " + dir.file("textures") +
                                "/inside.png: cannot open the file\n";
    EXPECT_NE(out.find(missing), std::string::npos) << out;
    // Six is one debug line, four refusals and one missing file. A roughness name derived from a
    // refused diffuse reference would add a line and break the count.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 6) << "one debug line and one line per reference";

    ASSERT_EQ(model.getMeshes().size(), 2u);
    const Material& a = *model.getMeshes()[0].getMaterial();
    for (const auto& texture : {a.diffuseTexture, a.specularTexture, a.normalTexture}) {
        ASSERT_NE(texture, nullptr) << "the slot keeps an imageless texture";
        // The empty path tells a refused reference from a missing file, whose texture keeps its
        // path.
        EXPECT_EQ(texture->getPath(), "");
        EXPECT_EQ(ev::test::textureLevelParameter(texture->getId(), GL_TEXTURE_WIDTH), 0);
    }
    // A backslash reference is cut to its file name first, so it stays inside.
    EXPECT_EQ(model.getMeshes()[1].getMaterial()->normalTexture,
              TextureCache::instance().get(dir.file("textures") + "/inside.png"));
}

TEST_F(ModelTest, EmbeddedTexturesAreDecodedAndNotCached) {
    // An opaque red pixel and a half-transparent blue one: swapped pixels, swapped channels or
    // lost alpha would each change the bytes read back.
    const std::vector<unsigned char> rgba = {255, 0, 0, 255, 0, 0, 255, 128};
    const std::string file = dir.file("embedded.fbx");
    // "*0" is Assimp's way of naming the embedded texture with index 0.
    ASSERT_TRUE(exportScene(file, {makeMaterial({false, "*0", nullptr, nullptr})},
                            {makeTriangle("e", 0, true, 0)}, {makeEmbeddedPng(rgba, 2, 1)}));

    Model model;
    const std::string out = captureLoad(model, file, dir.path());
    ASSERT_EQ(model.getMeshes().size(), 1u);
    const auto& texture = model.getMeshes()[0].getMaterial()->diffuseTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPath(), "");
    EXPECT_EQ(ev::test::textureLevelParameter(texture->getId(), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(ev::test::readTextureBytes(texture->getId(), GL_RGBA), rgba);
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
    const auto& roughness = model.getMeshes()[0].getMaterial()->roughnessTexture;
    ASSERT_NE(roughness, nullptr) << "no file to derive a roughness map from: an imageless one";
    EXPECT_FALSE(roughness->hasImage());
}

// Only PNG data reaches the image decoder: an embedded image of another format (a BMP,
// which stb would decode, under a PNG name) is named and refused, and its slot keeps an
// imageless texture.
TEST_F(ModelTest, EmbeddedImagesThatAreNotPngAreRefused) {
    std::ifstream in(EV_SOURCE_DIR "/fuzz/corpus/image/rgb-2x2.bmp", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. Stream buffer iterators copy raw bytes without skipping whitespace.
    const std::vector<unsigned char> bitmap((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    // A file that could not be opened yields an empty vector, which would make the refusal below
    // prove nothing.
    ASSERT_FALSE(bitmap.empty());
    const std::string file = dir.file("embedded-bitmap.fbx");
    // Both the format hint and the stored name say png, so the refusal has to come from the data
    // itself.
    ASSERT_TRUE(exportScene(file, {makeMaterial({false, "*0", nullptr, nullptr})},
                            {makeTriangle("e", 0, true, 0)}, {makeEmbeddedFile(bitmap, "png")}));

    Model model;
    ev::app::LoadReport report;
    const std::string out = captureLoad(model, file, dir.path());
    ASSERT_EQ(model.getMeshes().size(), 1u);
    const auto& texture = model.getMeshes()[0].getMaterial()->diffuseTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasImage());
    // Exactly one failure also means that the roughness slot, which has no file name to derive
    // from, adds no message of its own.
    ASSERT_EQ(report.failures().size(), 1u) << out;
    // Start and end are matched separately because the name of the texture stands between them.
    EXPECT_THAT(report.failures()[0], testing::StartsWith("Could not decode embedded texture: "));
    EXPECT_THAT(report.failures()[0], testing::EndsWith(": not a PNG image"));
    EXPECT_THAT(out, testing::HasSubstr("[Ember Vale][ERROR]: " + report.failures()[0] + "\n"));
}

TEST_F(ModelTest, UnreadableFilesAreReportedAndLeaveTheModelEmpty) {
    ev::test::writeTextFile(dir.file("garbage.fbx"), "this is not a model file\n");
    for (const std::string& file : {dir.file("garbage.fbx"), dir.file("missing.fbx")}) {
        // Model and report are created anew for each file, so the failure of the first cannot be
        // counted for the second.
        Model model;
        ev::app::LoadReport report;
        const std::string out = captureLoad(model, file, dir.path());
        ASSERT_EQ(report.failures().size(), 1u);
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // report puts path and reason in one message, while the log spreads them over two error
        // lines.
        EXPECT_EQ(report.failures()[0].rfind("Could not load Model from path: " + file + " (", 0), 0u);
        const std::string expected = "[Ember Vale][DEBUG]: Loading Model from path: " + file + "\n" +
                                     "[Ember Vale][ERROR]: Could not load Model from path: " + file + "\n" +
                                     "[Ember Vale][ERROR]: ";
        EXPECT_EQ(out.substr(0, expected.size()), expected) << out;
        // The extra 1 stands for the final newline, so a longer output must hold at least one
        // character of reason.
        EXPECT_GT(out.size(), expected.size() + 1) << "the importer's reason follows";
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
        EXPECT_TRUE(model.getMeshes().empty());
    }
}

TEST_F(ModelTest, LoadingAgainAppendsAndDrawReachesEveryMesh) {
    const std::string file = dir.file("two.fbx");
    // Each triangle gets its own material because the importer merges meshes that share one. Two
    // meshes per load, loaded twice, give the four expected below.
    ASSERT_TRUE(exportScene(file, {makeMaterial({}), makeMaterial({})},
                            {makeTriangle("a", 0, false, 0), makeTriangle("b", 1, false, 0)}, {}));
    Model model;
    captureLoad(model, file, dir.path());
    captureLoad(model, file, dir.path());
    ASSERT_EQ(model.getMeshes().size(), 4u);

    ev::test::writeTextFile(dir.file("d.vert"), "#version 450 core\n"
                                                "layout(location = 0) in vec3 p;\n"
                                                "layout(location = 5) uniform mat4 model;\n"
                                                "void main() { gl_Position = model * vec4(p, 1.0); }\n");
    ev::test::writeTextFile(dir.file("d.frag"), "#version 450 core\n"
                                                "layout(location = 1) uniform vec3 tint;\n"
                                                "out vec4 c;\n"
                                                "void main() { c = vec4(tint, 1.0); }\n");
    // Named strings declared before the shaders keep the c_str pointers valid for as long as the
    // shaders exist.
    const std::string vertexPath = dir.file("d.vert"), fragmentPath = dir.file("d.frag");
    Shader vertex(GL_VERTEX_SHADER, vertexPath.c_str());
    Shader fragment(GL_FRAGMENT_SHADER, fragmentPath.c_str());
    auto program = std::make_shared<ShaderProgram>();
    program->attachShader(&vertex);
    program->attachShader(&fragment);
    ASSERT_TRUE(program->link());
    model.draw(program, GL_TRIANGLES);
    // The materials name no textures, so the shared white texture found in the diffuse slot serves
    // as the mark that drawing leaves on a mesh.
    for (Mesh& mesh : model.getMeshes()) {
        EXPECT_EQ(mesh.getMaterial()->diffuseTexture,
                  TextureCache::instance().get("assets/textures/white.png"))
            << "every mesh was drawn";
    }
}

} // namespace
