// From texture references in model files to paths in the texture directory.
#include "graphics/TexturePaths.h"

#include <gtest/gtest.h>

namespace {

namespace paths = ev::graphics::texturepaths;

// Pins down three string rules for texture references: cutting a name out of a Windows-style path,
// deciding whether a name stays inside the texture directory, and deriving a roughness map's path
// from the diffuse one. The functions are called on plain strings, so no texture file has to
// exist.
TEST(TexturePaths, FileNameIsWhatFollowsTheLastBackslash) {
    EXPECT_EQ(paths::fileNameOf("C:\\art\\tex\\brick.png"), "brick.png");
    EXPECT_EQ(paths::fileNameOf("tex/brick.png"), "tex/brick.png"); // forward slashes are not separators
    EXPECT_EQ(paths::fileNameOf("brick.png"), "brick.png");
    EXPECT_EQ(paths::fileNameOf("a\\"), "");
    EXPECT_EQ(paths::fileNameOf("..\\..\\brick.png"), "brick.png");
}

TEST(TexturePaths, OnlyNamesInsideTheDirectoryAreAccepted) {
    struct Case {
        const char* name;
        bool inside;
    };
    // Two dots are refused only as a complete path segment, so "..png" passes while "tex/.." does
    // not. A leading slash or a drive prefix is refused too, and an empty name counts as inside.
    const Case cases[] = {
        {"brick.png", true},   {"tex/brick.png", true},    {"a..b.png", true}, {"..png", true},
        {"../x.png", false},   {"tex/../../x.png", false}, {"tex/..", false},  {"..", false},
        {"/etc/x.png", false}, {"C:/x.png", false},        {"c:x.png", false}, {"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths::staysInsideDirectory(c.name), c.inside) << c.name;
    }
}

TEST(TexturePaths, RoughnessMapIsNamedAfterTheDiffuseMap) {
    struct Case {
        const char* diffuse;
        const char* roughness;
    };
    // A path with neither marker comes back unchanged, so the result can equal the diffuse path.
    const Case cases[] = {
        {"assets/textures/Wall_basecolor.png", "assets/textures/Wall_roughness.png"},
        {"assets/textures/Sign_emissive.png", "assets/textures/Sign_roughness.png"},
        {"assets/textures/plain.png", "assets/textures/plain.png"},
        {"assets/textures/emissive_basecolor.png",
         "assets/textures/emissive_roughness.png"}, // basecolor wins
        {"assets/textures/basecolor_basecolor.png", "assets/textures/roughness_basecolor.png"}, // first only
        {"assets/textures/Wall_BaseColor.png", "assets/textures/Wall_BaseColor.png"}, // case-sensitive
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paths::roughnessPathFor(c.diffuse), c.roughness) << c.diffuse;
    }
}

} // namespace
