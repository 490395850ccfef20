// The deferred area-light shader (assets/shader/area_light_ggx.*) on a synthetic
// G-buffer, checked against a brute-force integration of GGX and Lambert over the
// light, and for the cases that must give exactly nothing.
#include "graphics/AreaLightManager.h"
#include "graphics/Framebuffer.h"
#include "graphics/FullscreenPass.h"
#include "graphics/GBuffer.h"
#include "graphics/LtcTables.h"
#include "graphics/ShadowMap.h"
#include "support/AreaLightReference.h"
#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/LinkedProgram.h"
#include "support/ReferenceLtcTables.h"

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using ev::test::AreaLightReference;
using ev::test::QuadLight;
using ev::test::SurfacePoint;

struct Light {
    std::array<glm::vec3, 4> points;
    glm::vec3 color{100.0f};
    float intensity = 0.01f; // radiance 1
    bool twoSided = true;
};

// A parallelogram centred on c with half-axes r and u; its front faces cross(r, u).
Light quad(glm::vec3 c, glm::vec3 r, glm::vec3 u, bool twoSided = true) {
    Light light;
    light.points = {c - r - u, c + r - u, c + r + u, c - r + u};
    light.twoSided = twoSided;
    return light;
}

struct Pixel {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    glm::vec3 albedo{1.0f};
    float roughness = 0.5f;                       // stored as 8 bits, like the G-buffer
    glm::vec4 lightSpace{0.0f, 0.0f, 0.0f, 0.0f}; // w = 0: outside the shadow map
    float occlusion = 1.0f;
    float viewDepth = -1.0f; // z of the view-space position
};

struct Inputs {
    std::vector<Pixel> pixels;
    int width = 0;
    std::vector<Light> lights;
    int numLights = -1; // -1: lights.size()
    glm::vec3 eye{0.0f, 0.0f, 3.0f};
    float roughStrength = 1.0f;
    float specularStrength = 1.0f;
    float shadowDepth = 1.0f;       // the whole shadow map holds this depth
    std::vector<float> shadowImage; // instead, these kShadowSize × kShadowSize depths
    // An occlusion target of its own size (occlusion in r, view depth in a) instead of one
    // at the G-buffer's size made from the pixels' occlusion and depth.
    std::vector<glm::vec4> occlusionImage;
    int occlusionWidth = 0;
};

float quantised(float v) {
    return std::round(v * 255.0f) / 255.0f;
}

template <typename Data> void upload(GLuint texture, int width, int height, GLenum type, const Data& data) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, type, data.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

const char* const kVertexStage = "assets/shader/area_light_ggx.vert";
const char* const kFragmentStage = "assets/shader/area_light_ggx.frag";
constexpr int kShadowSize = 16;

// The lighting program as the scene builds it, the manager's lookup tables, and the
// project's render targets as the synthetic G-buffer, occlusion, shadow map and output.
class AreaLightShading : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return; // no context
        }
        program = ev::test::linkProgram(kVertexStage, kFragmentStage);
        ASSERT_TRUE(program);
        tables = std::make_unique<ev::graphics::AreaLightManager>();
    }

    void setLight(int i, const Light& light) {
        const std::string base = "areaLights[" + std::to_string(i) + "].";
        for (int k = 0; k < 4; ++k) {
            glUniform3fv(uniform(base + "points[" + std::to_string(k) + "]"), 1,
                         glm::value_ptr(light.points[k]));
        }
        glUniform3fv(uniform(base + "color"), 1, glm::value_ptr(light.color));
        glUniform1f(uniform(base + "intensity"), light.intensity);
        glUniform1i(uniform(base + "twoSided"), light.twoSided ? 1 : 0);
    }

    GLint uniform(const std::string& name) const { return program->getUniformLocation(name.c_str()); }

    // Renders the lighting pass over the given G-buffer and returns its RGBA output.
    std::vector<glm::vec4> render(const Inputs& in) {
        const int w = in.width, h = int(in.pixels.size()) / in.width;
        std::vector<glm::vec4> position, normal, lightSpace, occlusion, viewPosition;
        std::vector<unsigned char> diffuseRoughness;
        for (const Pixel& p : in.pixels) {
            position.emplace_back(p.position, 1.0f);
            normal.emplace_back(p.normal, 1.0f);
            lightSpace.push_back(p.lightSpace);
            occlusion.emplace_back(p.occlusion, 0.0f, 0.0f, p.viewDepth);
            viewPosition.emplace_back(0.0f, 0.0f, p.viewDepth, 1.0f);
            for (float v : {p.albedo.r, p.albedo.g, p.albedo.b, p.roughness}) {
                diffuseRoughness.push_back(static_cast<unsigned char>(std::round(v * 255.0f)));
            }
        }
        const ev::graphics::GBuffer gBuffer(w, h);
        upload(gBuffer.positionTexture(), w, h, GL_FLOAT, position);
        upload(gBuffer.normalTexture(), w, h, GL_FLOAT, normal);
        upload(gBuffer.lightSpacePositionTexture(), w, h, GL_FLOAT, lightSpace);
        upload(gBuffer.diffuseRoughnessTexture(), w, h, GL_UNSIGNED_BYTE, diffuseRoughness);
        upload(gBuffer.ssaoPositionTexture(), w, h, GL_FLOAT, viewPosition);
        const bool ownOcclusion = in.occlusionWidth > 0;
        const int ow = ownOcclusion ? in.occlusionWidth : w;
        const int oh = ownOcclusion ? int(in.occlusionImage.size()) / in.occlusionWidth : h;
        const ev::graphics::Framebuffer ssao(ow, oh), target(w, h);
        upload(ssao.colorTexture(), ow, oh, GL_FLOAT, ownOcclusion ? in.occlusionImage : occlusion);
        const ev::graphics::ShadowMap shadowMap(kShadowSize);
        if (in.shadowImage.empty()) {
            shadowMap.bind(); // every texel holds in.shadowDepth
            glClearDepth(in.shadowDepth);
            glClear(GL_DEPTH_BUFFER_BIT);
            glClearDepth(1.0);
            ev::graphics::ShadowMap::unbind();
        } else {
            glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture());
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kShadowSize, kShadowSize, GL_DEPTH_COMPONENT, GL_FLOAT,
                            in.shadowImage.data());
            glBindTexture(GL_TEXTURE_2D, 0);
        }

        target.bind();
        program->use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tables->getLtc1Texture());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, tables->getLtc2Texture());
        glActiveTexture(GL_TEXTURE21);
        glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture());
        glActiveTexture(GL_TEXTURE27);
        glBindTexture(GL_TEXTURE_2D, ssao.colorTexture());
        gBuffer.bindTextures();
        for (size_t i = 0; i < in.lights.size(); ++i) {
            setLight(int(i), in.lights[i]);
        }
        glUniform1i(uniform("numAreaLights"), in.numLights < 0 ? int(in.lights.size()) : in.numLights);
        glUniform1f(uniform("roughStrength"), in.roughStrength);
        glUniform1f(uniform("specularStrength"), in.specularStrength);
        glUniform3fv(uniform("viewPosition"), 1, glm::value_ptr(in.eye));
        glDisable(GL_DEPTH_TEST);
        ev::graphics::FullscreenPass::shared().render(false, false, {{0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}});
        glDisable(GL_BLEND);
        ev::graphics::ShaderProgram::unuse();
        gBuffer.unbindTextures();
        for (GLenum unit : {GL_TEXTURE27, GL_TEXTURE21, GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        ev::graphics::Framebuffer::unbind();
        return ev::test::readPixels(target.id(), w, h);
    }

    // Puts other tables into the manager's textures (restore with the project's own).
    void useTables(const float* matrix, const float* normFresnel) {
        using ev::graphics::ltc::kTableSize;
        for (const auto& [id, table] : {std::pair{tables->getLtc1Texture(), matrix},
                                        std::pair{tables->getLtc2Texture(), normFresnel}}) {
            glBindTexture(GL_TEXTURE_2D, id);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTableSize, kTableSize, GL_RGBA, GL_FLOAT, table);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }

public:
    std::vector<glm::vec4> renderFor(const Inputs& in) { return render(in); }

protected:
    std::shared_ptr<ev::graphics::ShaderProgram> program;
    std::unique_ptr<ev::graphics::AreaLightManager> tables;
};

bool finite(const glm::vec4& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

QuadLight toReference(const Light& light) {
    QuadLight q;
    for (int k = 0; k < 4; ++k) {
        q.points[k] = glm::dvec3(light.points[k]);
    }
    q.twoSided = light.twoSided;
    return q;
}

// A strip of the plane z = 0 around the origin: one row per roughness.
std::vector<Pixel> planeStrip(const std::vector<float>& roughness, int columns, float albedo) {
    std::vector<Pixel> pixels;
    for (size_t row = 0; row < roughness.size(); ++row) {
        for (int c = 0; c < columns; ++c) {
            Pixel p;
            p.position = {-0.35f + 0.1f * c, -0.2f + 0.1f * float(row), 0.0f};
            p.albedo = glm::vec3(albedo);
            p.roughness = roughness[row];
            pixels.push_back(p);
        }
    }
    return pixels;
}

// One light placement seen at one view angle, on a strip of the plane: one row of pixels
// per roughness, shaded on the GPU and integrated by brute force.
struct Comparison {
    std::string placement;
    float degrees = 0.0f;
    bool holdsLobePeak = false;                  // the light covers the mirror direction or the normal
    std::vector<double> specular, diffuse;       // reference, per pixel
    std::vector<float> ours, published, lambert; // shaded
};

constexpr int kColumns = 8;
const std::vector<float> kRoughness = {0.1f, 0.25f, 0.5f, 0.75f, 1.0f};

// Relative L1 error of a set of pixels: sum |shaded - reference| / sum reference.
struct ErrorSum {
    double difference = 0.0, reference = 0.0;
    void add(double shaded, double expected) {
        difference += std::abs(shaded - expected);
        reference += expected;
    }
    double relative() const { return difference / reference; }
};

TEST_F(AreaLightShading, MatchesBruteForceIntegrationOverRoughnessViewAngleAndPlacement) {
    // The published tables, when at hand, shade the same cases for comparison.
    const std::string dir = ev::test::ReferenceLtcTables::directory();
    using Table = std::optional<std::vector<float>>;
    const Table publishedMatrix =
        dir.empty() ? Table() : ev::test::ReferenceLtcTables::load(dir + "/ltc_1.dds");
    const Table publishedNorm =
        dir.empty() ? Table() : ev::test::ReferenceLtcTables::load(dir + "/ltc_2.dds");
    const bool comparePublished = publishedMatrix && publishedNorm;
    const AreaLightReference reference(96);

    std::vector<Comparison> comparisons;
    for (float degrees : {0.0f, 20.0f, 40.0f, 60.0f, 80.0f}) {
        const float theta = glm::radians(degrees);
        const glm::vec3 toEye(-std::sin(theta), 0.0f, std::cos(theta));
        const glm::vec3 mirror(-toEye.x, 0.0f, toEye.z);
        const glm::vec3 up(-std::cos(theta), 0.0f, std::sin(theta)); // in the plane of incidence
        const std::tuple<const char*, bool, Light> placements[] = {
            // across the mirror direction, facing the surface; partly below the horizon at 80°
            {"mirror", true, quad(2.0f * mirror, glm::cross(up, -mirror) * 0.6f, up * 0.6f)},
            // upright beside the strip, its lower part below the horizon
            {"straddling", false, quad({0.25f, 1.0f, 0.2f}, {-0.75f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.6f})},
            {"overhead", degrees <= 40.0f, quad({0.0f, 0.0f, 1.5f}, {0.6f, 0.0f, 0.0f}, {0.0f, -0.6f, 0.0f})},
        };
        for (const auto& [name, holdsPeak, light] : placements) {
            Comparison c{name, degrees, holdsPeak, {}, {}, {}, {}, {}};
            Inputs in;
            in.width = kColumns;
            in.lights = {light};
            in.eye = 3.0f * toEye;
            in.pixels = planeStrip(kRoughness, kColumns, 0.0f);
            for (const glm::vec4& v : render(in)) {
                c.ours.push_back(v.g);
            }
            if (comparePublished) {
                useTables(publishedMatrix->data(), publishedNorm->data());
                for (const glm::vec4& v : render(in)) {
                    c.published.push_back(v.g);
                }
                useTables(ev::graphics::ltc::kMatrixTable, ev::graphics::ltc::kNormFresnelTable);
            }
            in.pixels = planeStrip(kRoughness, kColumns, 1.0f);
            in.specularStrength = 0.0f;
            for (const glm::vec4& v : render(in)) {
                c.lambert.push_back(v.g);
            }
            for (const Pixel& p : in.pixels) {
                const SurfacePoint s{glm::dvec3(p.position), glm::dvec3(p.normal), glm::dvec3(in.eye),
                                     quantised(p.roughness)};
                c.specular.push_back(reference.specular(toReference(light), s, 0.04));
                c.diffuse.push_back(reference.diffuse(toReference(light), s));
            }
            comparisons.push_back(std::move(c));
        }
    }

    ErrorSum all, allPublished, peak;
    double peakMean = 0.0, peakWorst = 0.0, diffuseWorst = 0.0;
    int peakGroups = 0;
    std::printf("placement   view  roughness  specular  error   (published tables)   diffuse  error\n");
    for (const Comparison& c : comparisons) {
        for (size_t row = 0; row < kRoughness.size(); ++row) {
            ErrorSum spec, specPublished, diff;
            for (int col = 0; col < kColumns; ++col) {
                const size_t i = row * kColumns + col;
                ASSERT_TRUE(std::isfinite(c.ours[i]) && std::isfinite(c.lambert[i]));
                spec.add(c.ours[i], c.specular[i]);
                diff.add(c.lambert[i], c.diffuse[i]);
                all.add(c.ours[i], c.specular[i]);
                if (comparePublished) {
                    specPublished.add(c.published[i], c.specular[i]);
                    allPublished.add(c.published[i], c.specular[i]);
                }
                if (c.holdsLobePeak && c.degrees <= 40.0f) {
                    peak.add(c.ours[i], c.specular[i]);
                }
            }
            ASSERT_GT(spec.reference, 0.0);
            ASSERT_GT(diff.reference, 0.0);
            std::printf("%-10s %4.0f°  %9.2f  %8.5f  %6.2f%%  (%6.2f%%)  %16.4f  %.4f%%\n",
                        c.placement.c_str(), c.degrees, kRoughness[row], spec.reference / kColumns,
                        100 * spec.relative(), comparePublished ? 100 * specPublished.relative() : NAN,
                        diff.reference / kColumns, 100 * diff.relative());
            diffuseWorst = std::max(diffuseWorst, diff.relative());
            if (c.holdsLobePeak && c.degrees <= 40.0f) {
                peakMean += spec.relative();
                peakWorst = std::max(peakWorst, spec.relative());
                ++peakGroups;
            }
        }
    }
    peakMean /= peakGroups;
    std::printf("specular, lobe peak lit, views up to 40°: mean %.2f%%, worst %.2f%%, weighted %.2f%%\n",
                100 * peakMean, 100 * peakWorst, 100 * peak.relative());
    std::printf("specular, all %zu cases, weighted: %.2f%% (published tables %.2f%%); diffuse worst %.4f%%\n",
                comparisons.size() * kRoughness.size(), 100 * all.relative(),
                comparePublished ? 100 * allPublished.relative() : NAN, 100 * diffuseWorst);

    // The Lambertian term is exact up to float rounding.
    EXPECT_LT(diffuseWorst, 0.01);
    // Where the light holds the lobe's peak the LTC lobe matches GGX closely.
    EXPECT_LT(peakMean, 0.05);
    EXPECT_LT(peakWorst, 0.12);
    // Lobe tails and rough lobes at grazing views are where LTC (and its lobe-averaged
    // Fresnel) is approximate; over all cases, weighted by how much light they reflect:
    EXPECT_LT(all.relative(), 0.07);
    if (comparePublished) {
        // ...and the project's own fit does as well as the published one.
        EXPECT_LT(all.relative(), allPublished.relative() + 0.005);
    }
}

// The horizon cuts a tilted quad with 0 to 4 of its corners below it; each cut, with each
// corner first and in both windings, must match the brute-force Lambertian integral.
TEST_F(AreaLightShading, ClipsAtTheHorizonWhicheverCornersAreBelow) {
    const AreaLightReference reference(96);
    // Corner heights above the shaded plane: h - 0.25, h + 0.05, h + 0.25, h - 0.05 in
    // corner order, so h sets how many corners are below and which.
    const glm::vec3 r(0.5f, 0.0f, 0.15f), u(0.0f, 0.5f, 0.1f);
    const std::pair<float, int> heights[] = {{0.3f, 0}, {0.15f, 1}, {0.0f, 2}, {-0.1f, 3}, {-0.3f, 4}};
    for (const auto& [h, below] : heights) {
        const Light tilted = quad({0.8f, 0.3f, h}, r, u);
        for (int first = 0; first < 4; ++first) {
            for (bool reversed : {false, true}) {
                Light light = tilted;
                for (int k = 0; k < 4; ++k) {
                    const int from = reversed ? 3 - k : k;
                    light.points[k] = tilted.points[(from + first) % 4];
                }
                Inputs in;
                in.width = 4;
                in.pixels = planeStrip({0.5f, 0.9f}, 4, 1.0f);
                in.lights = {light};
                in.specularStrength = 0.0f;
                const std::vector<glm::vec4> out = render(in);
                for (size_t i = 0; i < out.size(); ++i) {
                    const SurfacePoint s{glm::dvec3(in.pixels[i].position), glm::dvec3(0, 0, 1),
                                         glm::dvec3(in.eye), 0.5};
                    const double expected = reference.diffuse(toReference(light), s);
                    const std::string what = std::to_string(below) + " below, corner " +
                                             std::to_string(first) +
                                             (reversed ? " first, reversed" : " first");
                    if (below == 4) {
                        EXPECT_EQ(out[i], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << what;
                    } else {
                        EXPECT_NEAR(out[i].g, expected, 0.01 * expected) << what << ", pixel " << i;
                    }
                }
            }
        }
    }
}

// Every pixel of a 4 × 4 plane patch below an overhead light, shaded with one light.
std::vector<glm::vec4> shadeUnderOneLight(AreaLightShading& test, const Light& light);

TEST_F(AreaLightShading, LightsThatCannotReachThePointGiveExactlyZero) {
    const glm::vec3 r(0.5f, 0.0f, 0.0f), u(0.0f, 0.5f, 0.0f); // cross(r, u) = +z
    const std::pair<const char*, Light> cases[] = {
        {"zero size", quad({0.1f, 0.2f, 1.0f}, glm::vec3(0.0f), glm::vec3(0.0f))},
        {"zero size, at a shaded point", quad({-0.15f, -0.15f, 0.0f}, glm::vec3(0.0f), glm::vec3(0.0f))},
        {"below the horizon", quad({0.0f, 0.0f, -1.0f}, r, -u)},
        {"one-sided, seen from behind", quad({0.0f, 0.0f, 1.0f}, r, u, false)},
    };
    for (const auto& [name, light] : cases) {
        for (const glm::vec4& c : shadeUnderOneLight(*this, light)) {
            EXPECT_EQ(c, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << name;
        }
    }
}

TEST_F(AreaLightShading, OneSidedLightFacingThePointShinesLikeATwoSidedOne) {
    const Light front = quad({0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, false);
    Light twoSided = front;
    twoSided.twoSided = true;
    Light reversed = twoSided; // the same polygon wound the other way
    std::swap(reversed.points[1], reversed.points[3]);
    const std::vector<glm::vec4> a = shadeUnderOneLight(*this, front);
    const std::vector<glm::vec4> b = shadeUnderOneLight(*this, twoSided);
    const std::vector<glm::vec4> c = shadeUnderOneLight(*this, reversed);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_GT(a[i].g, 0.0f);
        EXPECT_EQ(a[i], b[i]);
        EXPECT_NEAR(c[i].g, b[i].g, 1e-5f * b[i].g);
    }
}

std::vector<glm::vec4> shadeUnderOneLight(AreaLightShading& test, const Light& light) {
    Inputs in;
    in.width = 4;
    for (int i = 0; i < 16; ++i) {
        Pixel p;
        p.position = {-0.15f + 0.1f * float(i % 4), -0.15f + 0.1f * float(i / 4), 0.0f};
        p.albedo = glm::vec3(0.8f);
        p.roughness = 0.3f;
        in.pixels.push_back(p);
    }
    in.lights = {light};
    in.eye = {0.5f, -0.4f, 2.0f};
    return test.renderFor(in);
}

TEST_F(AreaLightShading, NoNanOrInfinityForDegenerateGeometry) {
    Inputs in;
    in.width = 4;
    in.eye = {0.0f, 0.0f, 1.0f};
    const Pixel straightBelowTheEye{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, glm::vec3(1.0f), 0.5f};
    const Pixel atTheEye{{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, glm::vec3(1.0f), 0.5f};
    const Pixel facingAway{{0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, glm::vec3(1.0f), 0.5f};
    const Pixel grazing{{5.0f, 0.0f, 0.999f}, {0.0f, 0.0f, 1.0f}, glm::vec3(1.0f), 0.02f};
    const Pixel zeroRoughness{{0.2f, 0.1f, 0.0f}, {0.0f, 0.0f, 1.0f}, glm::vec3(1.0f), 0.0f};
    const Pixel unnormalisedNormal{{0.1f, 0.1f, 0.0f}, {0.0f, 0.0f, 7.0f}, glm::vec3(1.0f), 1.0f};
    const Pixel onTheLight{{0.0f, 0.5f, 0.5f}, {0.0f, -1.0f, 0.0f}, glm::vec3(1.0f), 0.5f};
    const Pixel background{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, glm::vec3(0.0f), 0.0f};
    in.pixels = {straightBelowTheEye, atTheEye,           facingAway, grazing,
                 zeroRoughness,       unnormalisedNormal, onTheLight, background};
    in.lights = {quad({0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}), // upright, through a pixel
                 quad({0.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}), // around the eye
                 quad({0.2f, 0.1f, 0.0f}, {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}), // in the surface's plane
                 quad({3.0f, 0.0f, 1.0f}, {0.0f, 1e-4f, 0.0f}, {0.0f, 0.0f, 1e-4f})}; // tiny and far
    for (float roughStrength : {1.0f, 0.0f, 1e6f}) {
        in.roughStrength = roughStrength;
        const std::vector<glm::vec4> out = render(in);
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_TRUE(finite(out[i])) << "pixel " << i << " roughStrength " << roughStrength;
            EXPECT_GE(std::min({out[i].r, out[i].g, out[i].b}), 0.0f) << "pixel " << i;
            EXPECT_EQ(out[i].a, 1.0f);
        }
        EXPECT_EQ(out.back(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << "background";
        EXPECT_GT(out[0].g, 0.0f);
    }
}

TEST_F(AreaLightShading, LightsAddUpToNumAreaLights) {
    Inputs in;
    in.width = 4;
    in.pixels = planeStrip({0.3f, 0.8f}, 4, 0.6f);
    in.lights = {quad({0.0f, 0.0f, 1.0f}, {0.3f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}),
                 quad({1.0f, 0.5f, 0.5f}, {0.0f, 0.3f, 0.0f}, {0.0f, 0.0f, 0.3f})};
    in.lights[1].color = {255.0f, 100.0f, 255.0f};
    in.lights[1].intensity = 0.003f;
    in.numLights = 1;
    const std::vector<glm::vec4> first = render(in);
    in.numLights = 2;
    const std::vector<glm::vec4> both = render(in);
    in.lights = {in.lights[1]};
    in.numLights = 1;
    const std::vector<glm::vec4> second = render(in);
    in.numLights = 0;
    const std::vector<glm::vec4> none = render(in);
    in.lights.assign(8, in.lights[0]); // three more than the shader's array holds
    in.numLights = 1000;               // more than the shader holds: only its 5 take part
    const std::vector<glm::vec4> all = render(in);
    for (size_t i = 0; i < both.size(); ++i) {
        EXPECT_NEAR(both[i].r, first[i].r + second[i].r, 1e-5f * both[i].r);
        EXPECT_NEAR(both[i].g, first[i].g + second[i].g, 1e-5f * both[i].g);
        EXPECT_GT(second[i].r, 2.0f * second[i].g); // the light's colour carries through
        EXPECT_EQ(none[i], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_NEAR(all[i].r, 5.0f * second[i].r, 1e-5f * all[i].r);
    }
}

TEST_F(AreaLightShading, ShadowDimsOnlyLightThreeAndOcclusionOnlyTheDiffuseTerm) {
    Inputs in;
    in.width = 4;
    in.pixels = planeStrip({0.4f}, 4, 0.7f);
    for (Pixel& p : in.pixels) {
        p.lightSpace = {0.0f, 0.0f, 0.5f, 1.0f}; // mid-depth, at the map's centre
    }
    const Light light = quad({0.0f, 0.0f, 1.0f}, {0.4f, 0.0f, 0.0f}, {0.0f, 0.4f, 0.0f});
    Light off = light;
    off.intensity = 0.0f;
    in.lights = {off, off, off, light};
    const std::vector<glm::vec4> open = render(in);
    in.shadowDepth = 0.0f; // an occluder in front of every texel
    const std::vector<glm::vec4> shadowed = render(in);
    in.lights = {light, off, off, off};
    const std::vector<glm::vec4> otherIndex = render(in);

    for (Pixel& p : in.pixels) {
        p.occlusion = 0.5f;
    }
    const std::vector<glm::vec4> occluded = render(in);
    for (Pixel& p : in.pixels) {
        p.albedo = glm::vec3(0.0f);
    }
    const std::vector<glm::vec4> specularOnly = render(in);
    for (Pixel& p : in.pixels) {
        p.occlusion = 1.0f;
    }
    const std::vector<glm::vec4> specularOpen = render(in);

    for (size_t i = 0; i < open.size(); ++i) {
        EXPECT_GT(open[i].g, 0.0f);
        EXPECT_EQ(shadowed[i], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(otherIndex[i], open[i]);
        EXPECT_EQ(specularOnly[i], specularOpen[i]);
        const float diffuse = open[i].g - specularOpen[i].g;
        EXPECT_NEAR(occluded[i].g, specularOpen[i].g + 0.5f * diffuse, 1e-5f);
    }
}

// Occlusion computed at half size comes back to full size with bilinear weights, except
// across a depth edge: a pixel takes nothing from occlusion texels of another surface.
TEST_F(AreaLightShading, HalfSizeOcclusionIsUpsampledWithoutBleedingAcrossDepthEdges) {
    // 8 × 2 pixels under an overhead light; the left half at depth -2, the right half at -6.
    // The 4 × 1 occlusion texels: 0.2 and 0.6 on the near surface, 1.0 and 0.4 on the far one.
    Inputs in;
    in.width = 8;
    for (int i = 0; i < 16; ++i) {
        Pixel p;
        p.position = {-0.35f + 0.1f * float(i % 8), 0.0f, 0.0f};
        p.roughness = 0.5f;
        p.viewDepth = i % 8 < 4 ? -2.0f : -6.0f;
        in.pixels.push_back(p);
    }
    in.lights = {quad({0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f})};
    in.specularStrength = 0.0f;
    const std::vector<glm::vec4> open = render(in);
    in.occlusionWidth = 4;
    in.occlusionImage = {{0.2f, 0, 0, -2.0f}, {0.6f, 0, 0, -2.0f}, {1.0f, 0, 0, -6.0f}, {0.4f, 0, 0, -6.0f}};
    const std::vector<glm::vec4> occluded = render(in);

    // Pixel x sits at texel coordinate (x + 0.5) / 2 - 0.5 of the occlusion row: between texels
    // floor and floor + 1 with weight 0.25 or 0.75, clamped at the ends.
    const float expected[] = {0.2f, 0.3f, 0.5f, 0.6f, 1.0f, 0.85f, 0.55f, 0.4f};
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 8; ++x) {
            const size_t i = size_t(row * 8 + x);
            ASSERT_GT(open[i].g, 0.0f);
            EXPECT_NEAR(occluded[i].g / open[i].g, expected[x], 2e-3f) << "pixel " << x;
        }
    }
}

// GLSL ES 3.00 has no textureGather: the web's translation reads the shadow map's and the
// occlusion's texels one by one (the program built with EV_WEB). On a shadow map of
// varied depths read all over, up to its edges and corners (where the desktop reads the
// border), and on occlusion smaller than the frame with varied values and depths, both
// programs give the same image, bit for bit.
TEST_F(AreaLightShading, TheWebsSingleFetchesGiveWhatTheGathersGive) {
    auto web = ev::test::linkProgram(kVertexStage, kFragmentStage, "#define EV_WEB\n");
    ASSERT_TRUE(web);
    unsigned seed = 12345u;
    auto random = [&seed] { // in [0, 1)
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / 16777216.0f;
    };
    constexpr int kSide = 18;
    Inputs in;
    in.width = kSide;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            Pixel p;
            p.position = {-0.35f + 0.7f * float(x) / (kSide - 1), -0.35f + 0.7f * float(y) / (kSide - 1),
                          0.0f};
            p.albedo = glm::vec3(0.7f);
            p.roughness = 0.4f;
            // Shadow map coordinates from 0 to 1 inclusive, at depth 0.5.
            p.lightSpace = {2.0f * float(x) / (kSide - 1) - 1.0f, 2.0f * float(y) / (kSide - 1) - 1.0f, 0.0f,
                            1.0f};
            p.viewDepth = -2.0f;
            in.pixels.push_back(p);
        }
    }
    const Light light = quad({0.0f, 0.0f, 1.0f}, {0.6f, 0.0f, 0.0f}, {0.0f, 0.6f, 0.0f});
    Light off = light;
    off.intensity = 0.0f;
    in.lights = {off, off, off, light}; // light 3 casts the shadow
    const std::vector<glm::vec4> unshadowed = render(in);

    for (int i = 0; i < kShadowSize * kShadowSize; ++i) {
        in.shadowImage.push_back(0.3f + 0.4f * random()); // about half of them in front of depth 0.5
    }
    in.occlusionWidth = 7;
    for (int i = 0; i < 7 * 7; ++i) {
        const float depth = random() < 0.25f ? -6.0f : -2.0f - 0.1f * random();
        in.occlusionImage.emplace_back(random(), 0.0f, 0.0f, depth);
    }
    const std::vector<glm::vec4> desktop = render(in);
    std::swap(program, web);
    const std::vector<glm::vec4> fetched = render(in);

    int partial = 0;
    for (size_t i = 0; i < desktop.size(); ++i) {
        EXPECT_EQ(fetched[i], desktop[i]) << "pixel " << i % kSide << " " << i / kSide;
        partial += desktop[i].g > 0.0f && desktop[i].g < 0.9f * unshadowed[i].g ? 1 : 0;
    }
    EXPECT_GT(partial, int(desktop.size()) / 4) << "the shadow and the occlusion must show";
}

// The camera uploads its matrices into every program that draws with the screen-space
// vertex stage: the lighting program and both SSAO programs must declare them.
TEST_F(AreaLightShading, TheScreenSpaceProgramsAcceptTheCameraMatricesAtTheirFixedLocations) {
    const std::string fragments[] = {kFragmentStage, "assets/shader/ssao.frag",
                                     "assets/shader/ssao_blur.frag"};
    for (const std::string& fragment : fragments) {
        const auto screenSpace = ev::test::linkProgram(kVertexStage, fragment);
        ASSERT_TRUE(screenSpace) << fragment;
        screenSpace->use();
        const glm::mat4 m(1.0f);
        glUniformMatrix4fv(6, 1, GL_FALSE, glm::value_ptr(m)); // projection
        glUniformMatrix4fv(7, 1, GL_FALSE, glm::value_ptr(m)); // view
        ev::graphics::ShaderProgram::unuse();
        EXPECT_EQ(expectGlErrors(), 0u) << fragment;
    }
}

} // namespace
