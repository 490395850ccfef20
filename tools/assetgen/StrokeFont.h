// A small single-stroke capital font for tube lettering. Glyphs are made of
// straight lines and circular arcs on the centreline of the stroke, in em units:
// baseline at y = 0, cap height at y = 1, x from 0 to the glyph's width.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ev::assetgen {

class StrokeFont {
public:
    struct Stroke {
        bool arc = false;
        glm::vec2 from{0.0f}, to{0.0f}; // line end points
        glm::vec2 centre{0.0f};         // arc centre
        float radius = 0.0f;
        float startAngle = 0.0f, endAngle = 0.0f; // radians, counter-clockwise from +x
    };
    struct Glyph {
        float width = 0.0f;
        std::vector<Stroke> strokes;
    };

    // The glyph for an upper-case letter or a blank; nullptr for anything the font lacks.
    static const Glyph* glyph(char c);

    // Every stroke of a line of text as a polyline in em units, glyphs placed one
    // after another with `spacing` em between them; arcs are cut into pieces of at
    // most `maxAngle` radians. `width` receives the width of the line. Returns false
    // (and skips the character) when the font lacks a character.
    static bool layout(const std::string& text, float spacing, float maxAngle,
                       std::vector<std::vector<glm::vec2>>& polylines, float& width);
};

} // namespace ev::assetgen
