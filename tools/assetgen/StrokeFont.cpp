// Glyph table of the stroke font and the layout of a text line into polylines.
#include "StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace ev::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

StrokeFont::Stroke line(float x0, float y0, float x1, float y1) {
    StrokeFont::Stroke s;
    s.from = {x0, y0};
    s.to = {x1, y1};
    return s;
}

// The angles are given in degrees and stored in radians. Layout walks from start to end, so 90 to
// -90 runs clockwise through 0 and bulges to the right. The upper bowl of B starts at (0.3, 1),
// passes (0.54, 0.76) and ends at (0.3, 0.52), where the middle bar runs.
StrokeFont::Stroke arc(float cx, float cy, float radius, float startDegrees, float endDegrees) {
    StrokeFont::Stroke s;
    s.arc = true;
    s.centre = {cx, cy};
    s.radius = radius;
    s.startAngle = startDegrees * kPi / 180.0f;
    s.endAngle = endDegrees * kPi / 180.0f;
    return s;
}

// The map is built on the first call and then lives until the program ends, so pointers into it
// stay valid. The blank has a width but no strokes: it moves the pen and draws nothing.
const std::map<char, StrokeFont::Glyph>& table() {
    // Bowls of B and R are half circles joined to the stem by straight runs.
    static const std::map<char, StrokeFont::Glyph> glyphs = {
        {' ', {0.4f, {}}},
        {'A',
         {0.66f, {line(0, 0, 0.33f, 1), line(0.33f, 1, 0.66f, 0), line(0.1188f, 0.36f, 0.5412f, 0.36f)}}},
        {'B',
         {0.58f,
          {line(0, 0, 0, 1), line(0, 1, 0.3f, 1), arc(0.3f, 0.76f, 0.24f, 90, -90),
           line(0, 0.52f, 0.32f, 0.52f), arc(0.32f, 0.26f, 0.26f, 90, -90), line(0.32f, 0, 0, 0)}}},
        {'E',
         {0.54f, {line(0, 0, 0, 1), line(0, 1, 0.54f, 1), line(0, 0.5f, 0.44f, 0.5f), line(0, 0, 0.54f, 0)}}},
        {'L', {0.5f, {line(0, 1, 0, 0), line(0, 0, 0.5f, 0)}}},
        {'M',
         {0.8f,
          {line(0, 0, 0, 1), line(0, 1, 0.4f, 0.36f), line(0.4f, 0.36f, 0.8f, 1), line(0.8f, 1, 0.8f, 0)}}},
        {'R',
         {0.58f,
          {line(0, 0, 0, 1), line(0, 1, 0.3f, 1), arc(0.3f, 0.75f, 0.25f, 90, -90), line(0.3f, 0.5f, 0, 0.5f),
           line(0.24f, 0.5f, 0.58f, 0)}}},
        {'V', {0.66f, {line(0, 1, 0.33f, 0), line(0.33f, 0, 0.66f, 1)}}},
    };
    return glyphs;
}

} // namespace

const StrokeFont::Glyph* StrokeFont::glyph(char c) {
    const auto& glyphs = table();
    auto it = glyphs.find(c);
    return it == glyphs.end() ? nullptr : &it->second;
}

// Strokes are appended to whatever `polylines` already holds, while `width` is overwritten. A
// character without a glyph leaves the pen where it was.
bool StrokeFont::layout(const std::string& text, float spacing, float maxAngle,
                        std::vector<std::vector<glm::vec2>>& polylines, float& width) {
    bool complete = true;
    float pen = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = glyph(text[i]);
        if (!g) {
            complete = false;
            continue;
        }
        for (const Stroke& s : g->strokes) {
            std::vector<glm::vec2> points;
            if (!s.arc) {
                points = {s.from, s.to};
            } else {
                float sweep = s.endAngle - s.startAngle;
                // Rounding up keeps each piece within maxAngle, which must be above zero. A half
                // circle with maxAngle 0.5 gives 3.1416 / 0.5 = 6.28, so 7 pieces and 8 points.
                int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / maxAngle)));
                for (int k = 0; k <= pieces; ++k) {
                    float a = s.startAngle + sweep * static_cast<float>(k) / static_cast<float>(pieces);
                    points.push_back(s.centre + s.radius * glm::vec2(std::cos(a), std::sin(a)));
                }
            }
            for (glm::vec2& p : points) {
                p.x += pen;
            }
            polylines.push_back(points);
        }
        // Spacing follows a glyph only when more text comes after it: "EL" with spacing 0.1 is
        // 0.54 + 0.1 + 0.5 = 1.14 wide.
        pen += g->width + (i + 1 < text.size() ? spacing : 0.0f);
    }
    width = pen;
    return complete;
}

} // namespace ev::assetgen
