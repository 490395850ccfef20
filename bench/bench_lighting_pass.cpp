// Cost of the deferred area-light pass (assets/shader/area_light_ggx.*) with the
// scene's five lights, as a ratio to a plain full-screen copy drawn in the same run,
// so the figure means something on any GL implementation (llvmpipe included).
// Run from the repository root: build/bench_lighting_pass [repetitions]
#include "app/Window.h"
#include "graphics/LtcTables.h"

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* kCopyVertex = R"(#version 450 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
out vec2 texCoord;
void main() { texCoord = uv; gl_Position = vec4(position, 1.0); })";

const char* kCopyFragment = R"(#version 450 core
in vec2 texCoord;
out vec4 fragColor;
layout(binding = 0) uniform sampler2D inTex;
void main() { fragColor = texture(inTex, texCoord); })";

std::string readText(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

GLuint stage(GLenum type, const std::string& source) {
    const char* text = source.c_str();
    GLuint id = glCreateShader(type);
    glShaderSource(id, 1, &text, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = "";
        glGetShaderInfoLog(id, sizeof log, nullptr, log);
        std::fprintf(stderr, "compile error: %s\n", log);
    }
    return id;
}

GLuint program(const std::string& vertex, const std::string& fragment) {
    GLuint id = glCreateProgram();
    GLuint v = stage(GL_VERTEX_SHADER, vertex), f = stage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    glDeleteShader(v);
    glDeleteShader(f);
    return id;
}

GLuint texture(GLenum internalFormat, int w, int h, GLenum format, GLenum type, const void* data,
               GLenum mag) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// A G-buffer of a gently curved floor seen from above, every pixel covered, so that
// every pixel runs all five lights.
struct GBuffer {
    GLuint position, normal, diffuseRoughness, lightSpace, occlusion, shadow;
};

GBuffer makeGBuffer(int w, int h) {
    std::vector<glm::vec4> position, normal, lightSpace, occlusion;
    std::vector<unsigned char> diffuseRoughness;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / w, v = float(y) / h;
            position.emplace_back(-1500.0f + 3000.0f * u, 40.0f * std::sin(12.0f * u), -5000.0f * v, 1.0f);
            normal.emplace_back(glm::normalize(glm::vec3(-0.4f * std::cos(12.0f * u), 1.0f, 0.0f)), 1.0f);
            lightSpace.emplace_back(2.0f * u - 1.0f, 2.0f * v - 1.0f, 0.5f, 1.0f);
            occlusion.emplace_back(0.8f, 0.0f, 0.0f, 1.0f);
            for (int c : {180, 160, 140, 60 + (x * 7 + y * 3) % 160}) {
                diffuseRoughness.push_back(static_cast<unsigned char>(c));
            }
        }
    }
    const std::vector<float> depth(64 * 64, 1.0f);
    return {texture(GL_RGBA32F, w, h, GL_RGBA, GL_FLOAT, position.data(), GL_NEAREST),
            texture(GL_RGBA16F, w, h, GL_RGBA, GL_FLOAT, normal.data(), GL_NEAREST),
            texture(GL_RGBA8, w, h, GL_RGBA, GL_UNSIGNED_BYTE, diffuseRoughness.data(), GL_NEAREST),
            texture(GL_RGBA32F, w, h, GL_RGBA, GL_FLOAT, lightSpace.data(), GL_NEAREST),
            texture(GL_RGBA32F, w, h, GL_RGBA, GL_FLOAT, occlusion.data(), GL_NEAREST),
            texture(GL_DEPTH_COMPONENT32F, 64, 64, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data(), GL_NEAREST)};
}

// The scene's five lights, grown to their full size (upright rectangles, two-sided).
void uploadLights(GLuint lighting) {
    const glm::vec3 positions[] = {{-444.621f, 1151.0f, -796.9925f},
                                   {-444.621f, 1151.0f, -2762.1465f},
                                   {-444.621f, 1151.0f, -3256.0345f},
                                   {-444.621f, 1151.0f, -4492.8255f},
                                   {401.504f, 5839.324f, -770.217f}};
    const glm::vec3 colors[] = {
        {100, 255, 255}, {255, 100, 255}, {100, 255, 255}, {255, 100, 255}, {255, 100, 255}};
    const float intensities[] = {0.002f, 0.003f, 0.002f, 0.001f, 0.001f};
    auto location = [&](const std::string& name) {
        return glGetUniformLocation(lighting, name.c_str());
    };
    for (int i = 0; i < 5; ++i) {
        const std::string base = "areaLights[" + std::to_string(i) + "].";
        const glm::vec3 c = positions[i];
        const glm::vec3 corners[] = {c + glm::vec3(0, 546, -25), c + glm::vec3(0, 546, 25),
                                     c + glm::vec3(0, 0, 25), c + glm::vec3(0, 0, -25)};
        for (int k = 0; k < 4; ++k) {
            glUniform3fv(location(base + "points[" + std::to_string(k) + "]"), 1, glm::value_ptr(corners[k]));
        }
        glUniform3fv(location(base + "color"), 1, glm::value_ptr(colors[i]));
        glUniform1f(location(base + "intensity"), intensities[i]);
        glUniform1i(location(base + "twoSided"), 1);
    }
    glUniform1i(location("numAreaLights"), 5);
    glUniform1f(location("roughStrength"), 1.0f);
    glUniform1f(location("specularStrength"), 1.0f);
    glUniform3f(location("viewPosition"), -663.0f, 62.0f, 321.0f);
}

template <typename Draw> double medianMilliseconds(int repetitions, Draw draw) {
    draw(); // warm-up: shader variants are compiled on first use
    glFinish();
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        draw();
        glFinish();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ev::app::WindowOptions options;
    options.fullscreen = false;
    options.visible = false;
    ev::app::Window window(256, 256, "bench_lighting_pass", options);
    if (!window.hasContext()) {
        std::fprintf(stderr, "no OpenGL 4.5 context (is a display available?)\n");
        return 1;
    }
    const std::string vertexSource = readText("assets/shader/area_light_ggx.vert");
    const std::string fragmentSource = readText("assets/shader/area_light_ggx.frag");
    if (vertexSource.empty() || fragmentSource.empty()) {
        std::fprintf(stderr, "run from the repository root: assets/shader/area_light_ggx.* not found\n");
        return 1;
    }
    const GLuint lighting = program(vertexSource, fragmentSource);
    const GLuint copy = program(kCopyVertex, kCopyFragment);
    using namespace ev::graphics::ltc;
    const GLuint ltc1 =
        texture(GL_RGBA32F, kTableSize, kTableSize, GL_RGBA, GL_FLOAT, kMatrixTable, GL_LINEAR);
    const GLuint ltc2 =
        texture(GL_RGBA32F, kTableSize, kTableSize, GL_RGBA, GL_FLOAT, kNormFresnelTable, GL_LINEAR);

    const float quad[] = {-1, 1, 0, 0, 1, -1, -1, 0, 0, 0, 1, 1, 0, 1, 1, 1, -1, 0, 1, 0};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);

    std::printf("lighting pass, 5 area lights, median of %d runs\n", repetitions);
    std::printf("%-10s %14s %12s %8s\n", "size", "lighting (ms)", "copy (ms)", "ratio");
    for (const auto& [w, h] : {std::pair{640, 360}, std::pair{1280, 720}}) {
        const GBuffer g = makeGBuffer(w, h);
        const GLuint target = texture(GL_RGBA32F, w, h, GL_RGBA, GL_FLOAT, nullptr, GL_LINEAR);
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        glViewport(0, 0, w, h);

        const std::pair<int, GLuint> units[] = {{0, ltc1},          {1, ltc2},
                                                {21, g.shadow},     {22, g.position},
                                                {23, g.normal},     {24, g.diffuseRoughness},
                                                {25, g.lightSpace}, {27, g.occlusion}};
        const double lightingMs = medianMilliseconds(repetitions, [&] {
            glUseProgram(lighting);
            uploadLights(lighting);
            for (const auto& [unit, id] : units) {
                glActiveTexture(GL_TEXTURE0 + unit);
                glBindTexture(GL_TEXTURE_2D, id);
            }
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        });
        const double copyMs = medianMilliseconds(repetitions, [&] {
            glUseProgram(copy);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, g.position);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        });
        std::printf("%4dx%-5d %14.2f %12.2f %8.1f\n", w, h, lightingMs, copyMs, lightingMs / copyMs);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        const GLuint textures[] = {target,       g.position,  g.normal, g.diffuseRoughness,
                                   g.lightSpace, g.occlusion, g.shadow};
        glDeleteTextures(7, textures);
    }
    glDeleteProgram(lighting);
    glDeleteProgram(copy);
    return 0;
}
