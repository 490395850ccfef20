// Procedural material texture sets: base colour, roughness and a tangent-space
// normal map per material family, all tiling seamlessly (every noise term and
// every placed feature wraps at the image edge).
//
// Conventions of the written files:
// - <Name>_basecolor.png: sRGB-encoded RGB (decode with pow(c, 2.2) or an sRGB view).
// - <Name>_roughness.png: linear roughness as RGB grey (0 = mirror, 1 = rough).
// - <Name>_normal.png: tangent-space normal, rgb = n * 0.5 + 0.5. Red is along
//   increasing image column (texture u), green along increasing image row (top to
//   bottom), blue out of the surface. After the importer's V flip that row
//   direction is exactly the bitangent Assimp computes, so a shader uses
//   mat3(tangent, bitangent, normal) * (rgb * 2 - 1) as is.
#pragma once

#include "Image.h"

#include <string>
#include <vector>

namespace ev::assetgen {

class MaterialTextures {
public:
    enum class Family {
        WetConcrete,
        ConcretePanel,
        DarkMetal,
        Rock,
        Ground,
        Asphalt,
        Water,
        Limestone,
        PolishedStone,
        PoolTile,
        NightSky
    };

    struct Set {
        std::string name; // file prefix, e.g. "WetConcrete"
        Family family;
        int size;
    };

    // The sets the models reference, in a fixed order.
    static const std::vector<Set>& all();

    // Writes <dir>/<name>_basecolor.png, _roughness.png and _normal.png.
    static bool write(const Set& set, const std::string& directory);

    // The three images of a set (base colour linear RGB, roughness grey RGB, normal RGB).
    struct Maps {
        Image base;
        Image roughness;
        Image normal;
    };
    static Maps synthesise(const Set& set);
};

} // namespace ev::assetgen
