// The generated textures as the demo reads them: every material has its three
// maps, they tile, normal maps point out of the surface, the wet floor has
// mirror-like puddles, and the screen textures have the layout the shaders expect.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> data; // RGB

    explicit Pixels(const std::string& path) {
        int channels = 0;
        unsigned char* p = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (p) {
            data.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
            stbi_image_free(p);
        }
    }
    bool loaded() const { return !data.empty(); }
    int at(int x, int y, int c) const { return data[(static_cast<size_t>(y) * width + x) * 3 + c]; }
};

const std::string kDir = "assets/textures/";

std::vector<std::string> materialSets() {
    std::vector<std::string> sets;
    if (!std::filesystem::is_directory(kDir)) {
        return sets;
    }
    for (const auto& entry : std::filesystem::directory_iterator(kDir)) {
        std::string name = entry.path().filename().string();
        size_t at = name.find("_basecolor.png");
        if (at != std::string::npos && at + 14 == name.size()) {
            sets.push_back(name.substr(0, at));
        }
    }
    std::sort(sets.begin(), sets.end());
    return sets;
}

// The materials the models name; the checks below run over every set found, and
// first make sure that these are among them (an empty folder must not pass).
const std::vector<std::string> kMaterialFamilies = {"WetConcrete", "DarkMetal", "Rock",          "Ground",
                                                    "Asphalt",     "Limestone", "PolishedStone", "PoolTile"};

TEST(GeneratedTexture, EveryBasecolorHasRoughnessAndNormalPartners) {
    const std::vector<std::string> sets = materialSets();
    ASSERT_THAT(sets, testing::IsSupersetOf(kMaterialFamilies));
    for (const std::string& set : sets) {
        Pixels base(kDir + set + "_basecolor.png");
        ASSERT_TRUE(base.loaded()) << set;
        EXPECT_TRUE(base.width == 512 || base.width == 1024) << set;
        EXPECT_EQ(base.width, base.height) << set;
        for (const char* partner : {"_roughness.png", "_normal.png"}) {
            Pixels p(kDir + set + partner);
            ASSERT_TRUE(p.loaded()) << set << partner;
            EXPECT_EQ(p.width, base.width) << set << partner;
            EXPECT_EQ(p.height, base.height) << set << partner;
        }
    }
}

// Mean absolute step between neighbouring rows (or columns): across the wrap edge,
// and averaged over the interior. A texture that does not tile jumps at the edge.
struct Steps {
    double edge = 0, interior = 0;
};

Steps steps(const Pixels& p, bool rows) {
    const int n = rows ? p.height : p.width, m = rows ? p.width : p.height;
    auto value = [&](int line, int k, int c) {
        return rows ? p.at(k, line, c) : p.at(line, k, c);
    };
    auto diff = [&](int a, int b) {
        double sum = 0;
        for (int k = 0; k < m; ++k) {
            for (int c = 0; c < 3; ++c) {
                sum += std::abs(value(a, k, c) - value(b, k, c));
            }
        }
        return sum / (m * 3);
    };
    Steps s;
    s.edge = diff(n - 1, 0);
    for (int line = 0; line + 1 < n; ++line) {
        s.interior += diff(line, line + 1);
    }
    s.interior /= n - 1;
    return s;
}

TEST(GeneratedTexture, MaterialTexturesTileWithoutSeams) {
    const std::vector<std::string> sets = materialSets();
    ASSERT_THAT(sets, testing::IsSupersetOf(kMaterialFamilies));
    for (const std::string& set : sets) {
        for (const char* map : {"_basecolor.png", "_roughness.png", "_normal.png"}) {
            Pixels p(kDir + set + map);
            ASSERT_TRUE(p.loaded()) << set << map;
            for (bool rows : {true, false}) {
                Steps s = steps(p, rows);
                EXPECT_LE(s.edge, 2.0 * s.interior + 0.5)
                    << set << map << (rows ? " top/bottom" : " left/right");
            }
        }
    }
}

TEST(GeneratedTexture, NormalMapsPointOutOfTheSurface) {
    const std::vector<std::string> sets = materialSets();
    ASSERT_THAT(sets, testing::IsSupersetOf(kMaterialFamilies));
    for (const std::string& set : sets) {
        Pixels p(kDir + set + "_normal.png");
        ASSERT_TRUE(p.loaded()) << set;
        double meanX = 0, meanY = 0;
        int badLength = 0, inward = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                double n[3];
                for (int c = 0; c < 3; ++c) {
                    n[c] = p.at(x, y, c) / 255.0 * 2.0 - 1.0;
                }
                double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                badLength += std::fabs(length - 1.0) > 0.02;
                inward += n[2] <= 0.0;
                meanX += n[0];
                meanY += n[1];
            }
        }
        double count = static_cast<double>(p.width) * p.height;
        EXPECT_EQ(badLength, 0) << set;
        EXPECT_EQ(inward, 0) << set;
        // A tiling height field has no net slope.
        EXPECT_LT(std::fabs(meanX / count), 0.01) << set;
        EXPECT_LT(std::fabs(meanY / count), 0.01) << set;
    }
}

TEST(GeneratedTexture, WetFloorHasMirrorPuddlesAndRougherConcrete) {
    Pixels rough(kDir + "WetConcrete_roughness.png");
    ASSERT_TRUE(rough.loaded());
    int glossy = 0, matte = 0, grey = 0;
    for (int y = 0; y < rough.height; ++y) {
        for (int x = 0; x < rough.width; ++x) {
            int r = rough.at(x, y, 0);
            glossy += r < 0.1 * 255;
            matte += r > 0.35 * 255;
            grey += r == rough.at(x, y, 1) && r == rough.at(x, y, 2);
        }
    }
    double count = static_cast<double>(rough.width) * rough.height;
    EXPECT_EQ(grey, count) << "roughness is stored as grey";
    EXPECT_GT(glossy / count, 0.08) << "puddles";
    EXPECT_LT(glossy / count, 0.6);
    EXPECT_GT(matte / count, 0.2) << "dry concrete between the puddles";
}

// Mean of one channel over the image, as a linear value (base colours decoded from sRGB).
double meanLinear(const Pixels& p, bool srgb) {
    double sum = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            double v = p.at(x, y, 1) / 255.0;
            sum += srgb ? std::pow(v, 2.2) : v;
        }
    }
    return sum / (static_cast<double>(p.width) * p.height);
}

// The hall's far end is lit only by the weakest panel: its stone has to be pale to
// read, and the monolith polished all over to mirror the panels behind the camera.
TEST(GeneratedTexture, FarEndStoneIsPaleAndTheMonolithPolished) {
    Pixels limestone(kDir + "Limestone_basecolor.png");
    Pixels concrete(kDir + "ConcretePanel_basecolor.png");
    Pixels polished(kDir + "PolishedStone_roughness.png");
    ASSERT_TRUE(limestone.loaded() && concrete.loaded() && polished.loaded());
    EXPECT_GT(meanLinear(limestone, true), 0.35);
    EXPECT_GT(meanLinear(limestone, true), 1.5 * meanLinear(concrete, true)) << "paler than the hall walls";
    int rough = 0;
    for (int y = 0; y < polished.height; ++y) {
        for (int x = 0; x < polished.width; ++x) {
            rough += polished.at(x, y, 0) > 0.12 * 255;
        }
    }
    EXPECT_EQ(rough, 0) << "texels of the monolith too rough to mirror";
    EXPECT_LT(meanLinear(polished, false), 0.09);
}

TEST(GeneratedTexture, WhiteIsPureWhite) {
    Pixels white(kDir + "white.png");
    ASSERT_TRUE(white.loaded());
    EXPECT_LE(white.width, 16);
    EXPECT_TRUE(std::all_of(white.data.begin(), white.data.end(), [](unsigned char v) { return v == 255; }));
}

TEST(GeneratedTexture, LensDirtIsSpecksAndSmudgesOnBlack) {
    Pixels dirt(kDir + "lensDirt.png");
    ASSERT_TRUE(dirt.loaded());
    EXPECT_LE(dirt.width, 1920);
    EXPECT_LE(dirt.height, 1080);
    std::vector<int> luma;
    for (size_t i = 0; i < dirt.data.size(); i += 3) {
        luma.push_back((dirt.data[i] + dirt.data[i + 1] + dirt.data[i + 2]) / 3);
    }
    std::nth_element(luma.begin(), luma.begin() + luma.size() / 2, luma.end());
    EXPECT_LT(luma[luma.size() / 2], 12) << "mostly black";
    EXPECT_GT(*std::max_element(luma.begin(), luma.end()), 150) << "bright specks";
    long lit = std::count_if(luma.begin(), luma.end(), [](int v) { return v > 20; });
    EXPECT_GT(lit, static_cast<long>(luma.size() / 50)) << "smudges cover some of the glass";
}

// lut.png: 32 tiles of 32 x 32 side by side; red along x in a tile, green along y,
// blue selects the tile. The grade is gentle and cool.
TEST(GeneratedTexture, LutIsAGentleCoolGradeInTheDocumentedLayout) {
    Pixels lut(kDir + "lut.png");
    ASSERT_TRUE(lut.loaded());
    ASSERT_EQ(lut.width, 1024);
    ASSERT_EQ(lut.height, 32);
    double coolShift = 0;
    int worst = 0, samples = 0;
    for (int b = 0; b < 32; b += 3) {
        for (int g = 0; g < 32; g += 3) {
            for (int r = 0; r < 32; r += 3) {
                int in[3] = {r * 255 / 31, g * 255 / 31, b * 255 / 31};
                int x = b * 32 + r, y = g;
                for (int c = 0; c < 3; ++c) {
                    worst = std::max(worst, std::abs(lut.at(x, y, c) - in[c]));
                }
                coolShift += (lut.at(x, y, 2) - in[2]) - (lut.at(x, y, 0) - in[0]);
                ++samples;
            }
        }
    }
    EXPECT_LE(worst, 32) << "a gentle grade stays near the identity";
    EXPECT_GT(coolShift / samples, 1.0) << "blue gains on red";
    // Each channel grows along its own axis: red with x, green with y, blue with the tile.
    for (int i = 0; i + 1 < 32; ++i) {
        EXPECT_LT(lut.at(16 * 32 + i, 16, 0), lut.at(16 * 32 + i + 1, 16, 0)) << i;
        EXPECT_LT(lut.at(16 * 32 + 16, i, 1), lut.at(16 * 32 + 16, i + 1, 1)) << i;
        EXPECT_LT(lut.at(i * 32 + 16, 16, 2), lut.at((i + 1) * 32 + 16, 16, 2)) << i;
    }
}

} // namespace
