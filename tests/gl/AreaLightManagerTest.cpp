// The area-light manager against a GL context: what uploadLights writes into a
// program (corners, colour, intensity, sidedness, count, table units) and which
// textures it leaves bound, the tables as 32-bit float textures, the light list,
// and drawLights: where and in which colour the shapes land, and the state it
// leaves behind.
#include "graphics/AreaLightManager.h"
#include "graphics/Framebuffer.h"
#include "graphics/LtcTables.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/LinkedProgram.h"
#include "support/TestFiles.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ev::graphics::AreaLight;
using ev::graphics::AreaLightManager;
using ev::test::getInteger;

// Declares (and uses, so that none is optimised away) what uploadLights sets, with
// room for three lights.
const char* const kUploadReader = R"(#version 450 core
struct AreaLight { vec3 points[4]; vec3 color; float intensity; bool twoSided; };
uniform AreaLight areaLights[3];
uniform int numAreaLights;
uniform sampler2D LTC1;
uniform sampler2D LTC2;
out vec4 color;
void main() {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 3; ++i) {
        sum += areaLights[i].points[0] + areaLights[i].points[1] + areaLights[i].points[2] +
               areaLights[i].points[3];
        sum += areaLights[i].color * areaLights[i].intensity * (areaLights[i].twoSided ? 1.0 : 2.0);
    }
    color = vec4(sum, float(numAreaLights)) + texture(LTC1, vec2(0.5)) + texture(LTC2, vec2(0.5));
}
)";

class AreaLightManagerTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function. Without this check
        // the lines below would make GL calls with no context.
        if (HasFatalFailure()) {
            return; // no context
        }
        ev::test::writeTextFile(dir.file("reader.frag"), kUploadReader);
        reader = ev::test::linkProgram("assets/shader/quadRender.vert", dir.file("reader.frag"));
        ASSERT_TRUE(reader);
        // Made last, when there is a context in which its textures can exist.
        manager = std::make_unique<AreaLightManager>();
    }

    void TearDown() override {
        // TearDown runs even when SetUp failed, so the context is checked first. The resets put
        // back the state that the tests and drawLights change.
        if (ev::test::glWindow().hasContext()) {
            glUseProgram(0);
            glBindVertexArray(0);
            glDisable(GL_CULL_FACE);
            glActiveTexture(GL_TEXTURE0);
        }
        GlTest::TearDown();
    }

    // Gives -1 for a name the program does not have, or one its compiler dropped. The readers
    // below then get a GL error and no value.
    GLint location(const std::string& name) const {
        return glGetUniformLocation(reader->getId(), name.c_str());
    }
    // A query that fails writes nothing, so -99 survives it. No test expects that value, and a
    // missing uniform cannot pass for a correct zero.
    glm::vec3 readVec3(const std::string& name) const {
        glm::vec3 v(-99.0f);
        glGetUniformfv(reader->getId(), location(name), glm::value_ptr(v));
        return v;
    }
    float readFloat(const std::string& name) const {
        float v = -99.0f;
        glGetUniformfv(reader->getId(), location(name), &v);
        return v;
    }
    // Also reads bool and sampler uniforms: a bool comes back as 0 or 1, a sampler as its texture
    // unit.
    int readInt(const std::string& name) const {
        int v = -99;
        glGetUniformiv(reader->getId(), location(name), &v);
        return v;
    }
    // Leaves `unit` active, so a test that cares about the active unit has to read it before
    // calling this.
    static GLuint boundTexture(GLenum unit) {
        glActiveTexture(unit);
        return static_cast<GLuint>(getInteger(GL_TEXTURE_BINDING_2D));
    }

    ev::test::TempDir dir;
    std::shared_ptr<ev::graphics::ShaderProgram> reader;
    std::unique_ptr<AreaLightManager> manager;
};

// Builds the GLSL name of a field: member(2, "color") is "areaLights[2].color".
std::string member(int light, const std::string& rest) {
    return "areaLights[" + std::to_string(light) + "]." + rest;
}

TEST_F(AreaLightManagerTest, UploadsEveryLightsCornersColourIntensityAndSidedness) {
    // At the origin the transform is the identity: the corners of the unit shape as they are.
    manager->addLight(glm::vec3(0.0f), {255.0f, 100.0f, 0.0f}, 0.002f);
    // No size (as every scene light starts): four times its position.
    manager->addLight({3.0f, 4.0f, 5.0f}, {1.0f, 2.0f, 3.0f}, 0.5f)->transform->setScale(glm::vec3(0.0f));
    // Turned, stretched and one-sided, like a grown tube.
    const std::shared_ptr<AreaLight> tube =
        manager->addLight({10.0f, 20.0f, 30.0f}, {0.0f, 0.0f, 9.0f}, 3.0f);
    tube->transform->rotateZ(-90.0f);
    tube->transform->setScale({25.0f, 546.73f, 70.043f});
    tube->twoSided = false;
    // Beyond the program's three: its names do not exist there and are ignored without an error.
    manager->addLight({7.0f, 7.0f, 7.0f}, glm::vec3(7.0f), 7.0f);

    manager->uploadLights(reader);

    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(reader->getId()));
    // The third light's corners are worked out here from its own matrix, the result that
    // uploadLights must reach for a turned and stretched light.
    const glm::mat4 tubeModel = tube->transform->getModelMatrix();
    for (int k = 0; k < 4; ++k) {
        const std::string point = "points[" + std::to_string(k) + "]";
        // Exact comparison is possible for the first two lights: one has the identity as its
        // matrix, and the other's zero scale leaves only its position. The third goes through a
        // rotation and large factors, so it gets a tolerance.
        EXPECT_EQ(readVec3(member(0, point)), AreaLightManager::kCorners[k]) << point;
        EXPECT_EQ(readVec3(member(1, point)), glm::vec3(3.0f, 4.0f, 5.0f)) << point;
        const glm::vec3 expected(tubeModel * glm::vec4(AreaLightManager::kCorners[k], 1.0f));
        const glm::vec3 uploaded = readVec3(member(2, point));
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(uploaded[c], expected[c], 1e-4f) << point;
        }
    }
    EXPECT_EQ(readVec3(member(0, "color")), glm::vec3(255.0f, 100.0f, 0.0f));
    EXPECT_EQ(readVec3(member(2, "color")), glm::vec3(0.0f, 0.0f, 9.0f));
    EXPECT_EQ(readFloat(member(0, "intensity")), 0.002f);
    EXPECT_EQ(readFloat(member(1, "intensity")), 0.5f);
    // The first light has the default from addLight and the third was switched to one-sided, so
    // both values are seen to arrive.
    EXPECT_EQ(readInt(member(0, "twoSided")), 1);
    EXPECT_EQ(readInt(member(2, "twoSided")), 0);
    EXPECT_EQ(readInt("numAreaLights"), 4); // the list's length, not the program's
    // A sampler uniform holds a texture unit, not a texture name.
    EXPECT_EQ(readInt("LTC1"), 0);
    EXPECT_EQ(readInt("LTC2"), 1);
}

TEST_F(AreaLightManagerTest, BindsTheTablesToUnitsZeroAndOneAndLeavesUnitOneActive) {
    // Empties both units first, so that what is bound afterwards must come from uploadLights.
    for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    // Starts from a unit that uploadLights does not leave active, so that ending on unit 1 is its
    // own doing.
    glActiveTexture(GL_TEXTURE5);

    manager->uploadLights(reader);

    // Must come before the boundTexture calls, which change the active unit.
    EXPECT_EQ(getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // With equal names the two binding checks below could not notice swapped tables.
    ASSERT_NE(manager->getLtc1Texture(), manager->getLtc2Texture());
    EXPECT_EQ(boundTexture(GL_TEXTURE1), manager->getLtc2Texture());
    // Reading unit 0 last leaves it active, so the unbind on the next line empties unit 0; unit 1
    // follows.
    EXPECT_EQ(boundTexture(GL_TEXTURE0), manager->getLtc1Texture());
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
}

struct Table {
    const char* name;
    // Pointer to a member function, so that one loop can ask the manager for either texture.
    GLuint (AreaLightManager::*texture)() const;
    const float* data;
};
const Table kTables[] = {{"LTC1", &AreaLightManager::getLtc1Texture, ev::graphics::ltc::kMatrixTable},
                         {"LTC2", &AreaLightManager::getLtc2Texture, ev::graphics::ltc::kNormFresnelTable}};
// Four floats per texel; at 64 by 64 that is 16,384.
constexpr size_t kTableFloats = ev::graphics::ltc::kTableSize * ev::graphics::ltc::kTableSize * 4;

// The tables hold negative matrix entries and values far below 1/255: only 32-bit float
// texels keep them (an unsized GL_RGBA upload of float data is stored as 8-bit normalised
// texels on Mesa, which clamps the first to zero and rounds the second away).
TEST_F(AreaLightManagerTest, TablesAreThirtyTwoBitFloatTexturesThatReadBackExactly) {
    using ev::test::textureLevelParameter;
    const float* matrixEnd = ev::graphics::ltc::kMatrixTable + kTableFloats;
    EXPECT_TRUE(std::any_of(ev::graphics::ltc::kMatrixTable, matrixEnd, [](float v) { return v < 0.0f; }));
    for (const Table& table : kTables) {
        const float* end = table.data + kTableFloats;
        // The limit lies just under half a step of an 8-bit texel, which is 1/510, so such a value
        // would be rounded to zero. This shows that the table really contains entries which need
        // the float format.
        EXPECT_TRUE(
            std::any_of(table.data, end, [](float v) { return v != 0.0f && std::abs(v) < 1.0f / 512; }))
            << table.name << " has entries an 8-bit texel rounds away";
        // unique_ptr has no ->* operator, so the call goes through the plain pointer.
        const GLuint texture = (manager.get()->*table.texture)();
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA32F) << table.name;
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), 64) << table.name;
        EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_HEIGHT), 64) << table.name;
        const std::vector<glm::vec4> texels = ev::test::readTextureRgba(texture);
        // Fatal, because memcmp below reads kTableFloats floats from the texels and would run past
        // a shorter result.
        ASSERT_EQ(texels.size() * 4, kTableFloats);
        // Compares bits and not values, so even a changed sign of zero would count as a
        // difference.
        EXPECT_EQ(std::memcmp(texels.data(), table.data, kTableFloats * sizeof(float)), 0) << table.name;

        // Clamping keeps a lookup at the border from mixing in the opposite edge. The minifying
        // filter must be one without mipmaps: with GL's default a texture that has only its base
        // level is incomplete and does not give its texels.
        const std::pair<GLenum, GLint> parameters[] = {{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                                                       {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
                                                       {GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                                                       {GL_TEXTURE_MAG_FILTER, GL_LINEAR}};
        for (const auto& [name, expected] : parameters) {
            GLint value = 0;
            glGetTextureParameteriv(texture, name, &value);
            EXPECT_EQ(value, expected) << table.name << " parameter 0x" << std::hex << name;
        }
    }
}

TEST_F(AreaLightManagerTest, GetLightFindsExactlyTheListedLights) {
    EXPECT_EQ(manager->getLight(0), nullptr) << "empty list";
    std::vector<std::shared_ptr<AreaLight>> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(manager->addLight(glm::vec3(float(i)), glm::vec3(1.0f), 1.0f));
    }
    // 3 is the first index past the end and -1 the one before the start; both must give null, like
    // the far-off 1000.
    for (int index : {-1, 0, 1, 2, 3, 1000}) {
        const bool listed = index >= 0 && index < 3;
        // The conversion to size_t happens only for a listed index, so -1 is not turned into a
        // huge one.
        EXPECT_EQ(manager->getLight(index), listed ? added[static_cast<size_t>(index)] : nullptr) << index;
    }
}

TEST_F(AreaLightManagerTest, AddLightMovesANewTransformAndMakesATwoSidedLight) {
    const glm::vec3 position(-444.621f, 1151.0f, -796.9925f);
    const std::shared_ptr<AreaLight> a = manager->addLight(position, {100.0f, 255.0f, 255.0f}, 0.002f);
    const std::shared_ptr<AreaLight> b = manager->addLight(position, {255.0f, 100.0f, 255.0f}, 0.003f);

    // Two lights at the same position are used on purpose: with a shared transform, moving one
    // would move the other, and equal positions would hide it.
    EXPECT_NE(a->transform, b->transform); // each light owns its placement
    EXPECT_EQ(a->transform->getPosition(), position);
    EXPECT_EQ(a->transform->getScale(), glm::vec3(1.0f));
    EXPECT_EQ(a->transform->getRotation(), glm::vec3(0.0f));
    EXPECT_EQ(a->transform->getModelMatrix(), glm::translate(glm::mat4(1.0f), position));
    EXPECT_EQ(a->color, glm::vec3(100.0f, 255.0f, 255.0f));
    EXPECT_EQ(b->intensity, 0.003f);
    EXPECT_TRUE(a->twoSided);
    EXPECT_TRUE(b->twoSided);
    EXPECT_EQ(manager->getLights().size(), 2u);
}

// A light is dark only when it cannot add anything anywhere: its corners in one point (as
// the lighting program receives them), or no positive channel in colour times intensity.
// A line, a dim light or a value that is not a number: shaded.
struct DarkCase {
    // Becomes part of the test's name, so it has to be unique and may hold only letters and
    // digits.
    const char* name;
    float turn; // degrees about z, before the scale (the tubes are turned so)
    glm::vec3 scale;
    glm::vec3 color;
    float intensity;
    bool dark;
};
// The unit shape lies across the x axis, so a scale of (5, 0, 0) puts its corners in one point
// while (0, 1054, 1426) keeps its area. A size of 1e-30 is lost when added to a coordinate such as
// -444.621, but 1e-3 is not: floats near 1151 are about 0.00012 apart.
const DarkCase kDarkCases[] = {
    {"FullSize", 0.0f, glm::vec3(25.0f, 546.73f, 70.043f), {100, 255, 255}, 0.002f, false},
    {"NoSize", 0.0f, glm::vec3(0.0f), {100, 255, 255}, 0.002f, true},
    {"NoSizeAfterARotation", -90.0f, glm::vec3(0.0f), {255, 100, 255}, 0.003f, true},
    {"OnlyAcrossItsPlane", 0.0f, glm::vec3(5.0f, 0.0f, 0.0f), {255, 255, 255}, 1.0f, true},
    {"FlatInItsPlaneStillHasArea", 0.0f, glm::vec3(0.0f, 1054.0f, 1426.0f), {255, 100, 255}, 0.001f, false},
    {"ALineIsShaded", 0.0f, glm::vec3(1.0f, 0.0f, 3.0f), {255, 255, 255}, 1.0f, false},
    {"TooSmallToMoveACorner", 0.0f, glm::vec3(1e-30f), {255, 255, 255}, 1.0f, true},
    {"SmallButNotNothing", 0.0f, glm::vec3(1e-3f), {255, 255, 255}, 1.0f, false},
    {"Black", 0.0f, glm::vec3(1.0f), {0, 0, 0}, 1.0f, true},
    {"NoIntensity", 0.0f, glm::vec3(1.0f), {255, 255, 255}, 0.0f, true},
    {"NegativeIntensity", 0.0f, glm::vec3(1.0f), {255, 255, 255}, -1.0f, true},
    {"OneChannelLit", 0.0f, glm::vec3(1.0f), {0, 0, 1e-6f}, 1.0f, false},
    {"DimButLit", 0.0f, glm::vec3(1.0f), {1, 1, 1}, 1e-20f, false},
    {"IntensityNotANumber", 0.0f, glm::vec3(1.0f), {255, 255, 255}, std::nanf(""), false},
    {"SizeNotANumber", 0.0f, glm::vec3(std::nanf("")), {255, 255, 255}, 1.0f, false},
};

// Takes only the parameter interface, because the fixture it extends is already a testing::Test
// and TestWithParam would bring in a second one.
class IsDarkTest : public AreaLightManagerTest, public testing::WithParamInterface<DarkCase> {};

TEST_P(IsDarkTest, DarkExactlyWhenTheLightCanAddNothing) {
    const DarkCase& c = GetParam();
    // Puts the light under test at index 1. A check that looked at the wrong light, or at the list
    // as a whole, would then give itself away.
    manager->addLight({1.0f, 2.0f, 3.0f}, {255, 255, 255}, 1.0f); // a lit neighbour at index 0
    const std::shared_ptr<AreaLight> light =
        manager->addLight({-444.621f, 1151.0f, -796.9925f}, c.color, c.intensity);
    light->transform->rotateZ(c.turn);
    light->transform->setScale(c.scale);
    EXPECT_EQ(manager->isDark(1), c.dark);
    EXPECT_FALSE(manager->isDark(0));
    // Two lights are listed, so 2 is the first index past the end; it counts as dark and is not an
    // error.
    EXPECT_TRUE(manager->isDark(2)) << "no such light";
}

// The function at the end names each test after its case, such as NoSize, instead of by its
// number.
INSTANTIATE_TEST_SUITE_P(Lights, IsDarkTest, testing::ValuesIn(kDarkCases),
                         [](const testing::TestParamInfo<DarkCase>& info) { return info.param.name; });

// drawLights, seen through a 64 × 64 colour target by a camera on the x axis.
class DrawLightsTest : public AreaLightManagerTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        AreaLightManagerTest::SetUp();
        // As in the base fixture: an assertion that failed there does not stop this function by
        // itself.
        if (HasFatalFailure()) {
            return;
        }
        target = std::make_unique<ev::graphics::Framebuffer>(kSize, kSize);
        camera = std::make_shared<ev::graphics::PerspectiveCamera>();
        // A square target gives an aspect ratio of 1, and both viewpoints below lie well within
        // the depth range of 0.1 to 100.
        camera->setPerspective(60.0f, float(kSize), float(kSize), 0.1f, 100.0f);
        lookFromFront();
        // With depth test and blending off, a pixel holds just the colour that was drawn there.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    // The unit shape faces +x: from x = 5 looking down -x its front is in view...
    void lookFromFront() { look({5.0f, 0.5f, 0.0f}, {0.0f, 90.0f, 0.0f}); }
    // ...and from x = -7 looking down +x its back, where its triangles wind clockwise.
    void lookFromBehind() { look({-7.0f, 0.5f, 0.0f}, {0.0f, -90.0f, 0.0f}); }
    // The pose is set as the default value of the two animations and taken up by update. pixelOf
    // reads the same camera, so the expected pixels follow whichever view was set last.
    void look(const glm::vec3& position, const glm::vec3& rotation) {
        camera->getPositionAnimation()->defaultValue = position;
        camera->getRotationAnimation()->defaultValue = rotation;
        camera->update(0.0);
    }

    std::vector<glm::vec4> drawAndRead() {
        // Empty pixels are compared with exactly zero in four channels, so alpha is zero here as
        // well. This helper makes no glClear call of its own.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        target->bind();
        manager->drawLights(camera);
        ev::graphics::Framebuffer::unbind();
        return ev::test::readPixels(target->id(), kSize, kSize);
    }

    // The pixel that a world point lands on.
    glm::ivec2 pixelOf(const glm::vec3& world) const {
        // Divides by w to get coordinates from -1 to 1, then maps them to 0 to 64: the middle of
        // the view lands on pixel (32, 32). The point must lie in front of the camera and inside
        // the view, or the result is no index into the image.
        const glm::vec4 clip = camera->getProjection() * camera->getView() * glm::vec4(world, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2((ndc * 0.5f + 0.5f) * float(kSize));
    }
    static glm::vec4 at(const std::vector<glm::vec4>& pixels, glm::ivec2 p) {
        // Pixels are stored row by row, so (32, 32) is element 32 * 64 + 32 = 2080.
        return pixels[static_cast<size_t>(p.y * kSize + p.x)];
    }
    // Averages the four transformed corners instead of taking the light's position, so it also
    // holds for a shape that is not centred on its own origin.
    static glm::vec3 centreOf(const AreaLight& light) {
        const glm::mat4 model = light.transform->getModelMatrix();
        glm::vec3 sum(0.0f);
        for (const glm::vec3& corner : AreaLightManager::kCorners) {
            sum += glm::vec3(model * glm::vec4(corner, 1.0f));
        }
        return sum / 4.0f;
    }

    std::shared_ptr<ev::graphics::PerspectiveCamera> camera;
    std::unique_ptr<ev::graphics::Framebuffer> target;
};

// Same hue: proportional channels (the shape's shader may scale the 0-255 colour).
void expectHue(const glm::vec4& pixel, const glm::vec3& color, const std::string& what) {
    // Takes the ratio of the brightest channels as the scale: a pixel of (1, 0.392, 0) against
    // (255, 100, 0) gives 1/255. The tolerance is then 0.001 in pixel units.
    const float scale = std::max({pixel.r, pixel.g, pixel.b}) / std::max({color.r, color.g, color.b});
    // A black pixel has scale 0, and the loop below would accept it for every colour.
    EXPECT_GT(scale, 0.0f) << what;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(pixel[c], color[c] * scale, 1e-3f * scale * 255.0f) << what << ", channel " << c;
    }
}

TEST_F(DrawLightsTest, DrawsEveryLightInItsColourWhereTheCameraSeesIt) {
    const glm::vec3 orange(255.0f, 100.0f, 0.0f), blue(0.0f, 50.0f, 200.0f);
    // The two spans leave a gap from z -0.2 to 0.2, in which the first of the empty points below
    // lies.
    const auto left = manager->addLight({0.0f, 0.0f, -1.2f}, orange, 1.0f); // spans z -2.2 … -0.2
    const auto right = manager->addLight({0.0f, 0.0f, 1.2f}, blue, 1.0f);   // spans z 0.2 … 2.2
    const std::vector<glm::vec4> pixels = drawAndRead();

    expectHue(at(pixels, pixelOf(centreOf(*left))), orange, "left light");
    expectHue(at(pixels, pixelOf(centreOf(*right))), blue, "right light");
    // Between the two, above, below and beside them: nothing.
    for (const glm::vec3& empty : {glm::vec3(-1.0f, 0.5f, 0.0f), glm::vec3(-1.0f, 1.4f, -1.2f),
                                   glm::vec3(-1.0f, -0.4f, 1.2f), glm::vec3(-1.0f, 0.5f, 2.8f)}) {
        EXPECT_EQ(at(pixels, pixelOf(empty)), glm::vec4(0.0f)) << empty.y << " " << empty.z;
    }
}

TEST_F(DrawLightsTest, ALightSeenFromBehindIsDrawnThoughCullingWasOn) {
    const glm::vec3 color(10.0f, 200.0f, 30.0f);
    const auto light = manager->addLight(glm::vec3(0.0f), color, 1.0f);
    lookFromBehind();
    // From this side the triangles wind clockwise, so GL's default back-face culling would drop
    // them. The light shows only if drawLights turns culling off before it draws.
    glEnable(GL_CULL_FACE);
    const std::vector<glm::vec4> pixels = drawAndRead();
    expectHue(at(pixels, pixelOf(centreOf(*light))), color, "back of the light");
}

TEST_F(DrawLightsTest, AZeroScaleLightDrawsNothing) {
    // addLight returns the listed light itself, so this scale is the one drawLights uses. The
    // shape's triangles shrink to a point and cover no pixel.
    manager->addLight(glm::vec3(0.0f), glm::vec3(255.0f), 1.0f)->transform->setScale(glm::vec3(0.0f));
    const std::vector<glm::vec4> pixels = drawAndRead();
    EXPECT_TRUE(
        std::all_of(pixels.begin(), pixels.end(), [](const glm::vec4& p) { return p == glm::vec4(0.0f); }));
}

TEST_F(DrawLightsTest, LeavesCullingOnAndNoProgramOrVertexArrayBound) {
    manager->addLight(glm::vec3(0.0f), glm::vec3(255.0f), 1.0f);
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    // Starting once with culling off and once with it on shows that drawLights switches it on at
    // the end and does not put back what it found.
    for (bool cullingBefore : {false, true}) {
        cullingBefore ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        // A vertex array and a program are bound beforehand, so the zeros read below must come
        // from drawLights.
        glBindVertexArray(vertexArray);
        reader->use();
        // SetUp switched both off, so they are turned on here to make a change by drawLights
        // visible.
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);

        target->bind();
        manager->drawLights(camera);
        ev::graphics::Framebuffer::unbind();

        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << "culling before: " << cullingBefore;
        EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
        EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);
        // Depth test and blending are the caller's business.
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    }
    // Puts back what this test switched on. The base TearDown resets the program, the vertex
    // array, culling and the active unit, but not these two.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDeleteVertexArrays(1, &vertexArray);
}

} // namespace
