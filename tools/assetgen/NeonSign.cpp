// Tube lettering: every stroke of the font becomes a closed tube; a sphere on
// each stroke end rounds the joints where strokes meet.
#include "NeonSign.h"

#include "MeshBuilder.h"
#include "StrokeFont.h"

#include <algorithm>
#include <iostream>

namespace ev::assetgen {

namespace {

// Turns two words into glowing tube meshes that stand in one vertical plane. Each line is laid out
// in units of the letter height, centred on a common x, scaled to world units and swept into
// tubes, with spheres at the stroke ends. The bounds reported for the surrounding frame come from
// the same layout call and constants as the meshes, so both follow a change of size or spacing.
constexpr float kMaxArcStep = 3.14159265f / 12.0f;

void letters(MeshBuilder& builder, const std::string& text, float baseY) {
    std::vector<std::vector<glm::vec2>> strokes;
    float width = 0.0f;
    // A missing character is only reported; the line is still built from whatever strokes the
    // layout returned.
    if (!StrokeFont::layout(text, NeonSign::kSpacing, kMaxArcStep, strokes, width)) {
        std::cerr << "assetgen: the stroke font lacks a character of \"" << text << "\"\n";
    }
    const float h = NeonSign::kLetterHeight;
    // The width counts letter heights, hence the factor h; half of it to the left centres the
    // line.
    float left = NeonSign::kCentreX - 0.5f * width * h;
    auto place = [&](const glm::vec2& p) {
        return glm::vec3(left + p.x * h, baseY + p.y * h, NeonSign::kZ);
    };
    std::vector<glm::vec3> joints;
    for (const auto& stroke : strokes) {
        std::vector<glm::vec3> path;
        for (const glm::vec2& p : stroke) {
            path.push_back(place(p));
        }
        builder.tube(path, NeonSign::kTubeRadius, 12);
        for (const glm::vec3& end : {path.front(), path.back()}) {
            // Strokes that meet share one sphere, and a closed stroke, whose two ends coincide,
            // also gets just one.
            bool known = std::any_of(joints.begin(), joints.end(),
                                     [&](const glm::vec3& j) { return glm::length(j - end) < 0.01f; });
            if (!known) {
                joints.push_back(end);
            }
        }
    }
    for (const glm::vec3& j : joints) {
        builder.sphere(j, NeonSign::kTubeRadius, 6, 12);
    }
}

float lineWidth(const std::string& text) {
    std::vector<std::vector<glm::vec2>> strokes;
    float width = 0.0f;
    StrokeFont::layout(text, NeonSign::kSpacing, kMaxArcStep, strokes, width);
    return width * NeonSign::kLetterHeight;
}

} // namespace

NeonSign::Frame NeonSign::frame() {
    float half = 0.5f * std::max(lineWidth("EMBER"), lineWidth("VALE"));
    // 250 + 230 + 55 = 535, which must match the baseline build() passes for the upper line; the
    // top is then 765 and the middle 507.5.
    float upperBase = kBaseY + kLetterHeight + kLineGap;
    return {kCentreX - half,
            kCentreX + half,
            kBaseY,
            kBaseY + kLetterHeight + 0.5f * kLineGap,
            upperBase + kLetterHeight,
            kZ};
}

GenScene NeonSign::build() {
    GenScene scene;
    // Unlit, so the diffuse colour is the emitted colour; above 1 to feed the bloom.
    unsigned ember = scene.addMaterial({"NeonEmber", glm::vec3(4.5f, 1.15f, 0.3f), "", 1.0f});
    unsigned vale = scene.addMaterial({"NeonVale", glm::vec3(0.35f, 2.4f, 4.2f), "", 1.0f});
    MeshBuilder upper("EmberLetters", ember, 100.0f), lower("ValeLetters", vale, 100.0f);
    letters(upper, "EMBER", kBaseY + kLetterHeight + kLineGap);
    letters(lower, "VALE", kBaseY);
    scene.meshes.push_back(upper.take());
    scene.meshes.push_back(lower.take());
    return scene;
}

} // namespace ev::assetgen
