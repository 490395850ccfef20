// Image textures: upload formats and row alignment, units, the raw upload guard,
// files that are no usable image, and the process-wide cache.
#include "graphics/Texture.h"
#include "app/LoadReport.h"
#include "graphics/DecodedImage.h"
#include "graphics/TextureCache.h"

#include "support/GlReadback.h"
#include "support/GlTestContext.h"
#include "support/TestFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

using ev::graphics::Texture;
using ev::graphics::TextureCache;
using ev::test::textureLevelParameter;

class TextureTest : public ev::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) {
            return; // no context
        }
        // The upload guard reads glGetError, which still holds flags raised (and claimed) by earlier tests.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    ev::test::TempDir dir;
};

TEST_F(TextureTest, ConstructionSetsSamplingAndLeavesTheUnitEmpty) {
    glActiveTexture(GL_TEXTURE0);
    Texture texture;
    EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), 0);
    GLint value = 0;
    const std::pair<GLenum, GLint> expected[] = {{GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                 {GL_TEXTURE_WRAP_T, GL_REPEAT},
                                                 {GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
                                                 {GL_TEXTURE_MAG_FILTER, GL_LINEAR}};
    for (const auto& [pname, wanted] : expected) {
        glGetTextureParameteriv(texture.getId(), pname, &value);
        EXPECT_EQ(value, wanted) << std::hex << pname;
    }
    EXPECT_EQ(texture.getPath(), "");
}

TEST_F(TextureTest, UploadsEveryChannelLayoutWithAnyRowLength) {
    struct Case {
        int width, height, channels;
        GLint internalFormat;
        GLenum readFormat;
    };
    // Widths 3 and 5 make rows that are not a multiple of four bytes.
    const Case cases[] = {
        {3, 2, 1, GL_RED, GL_RED}, // one channel becomes a red texture
        {5, 3, 3, GL_RGB, GL_RGB}, // odd-width RGB
        {3, 2, 4, GL_RGB, GL_RGB}, // alpha is dropped
        {1, 1, 2, GL_RGB, GL_RGB}, // grey + alpha: grey in all three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.channels);
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width * c.height * c.channels));
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<unsigned char>(17 * i + 3);
        }
        const std::string path = dir.file("image.png");
        ev::test::writePng(path, c.width, c.height, c.channels, pixels);

        Texture texture;
        ASSERT_TRUE(texture.load(path));
        EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_WIDTH), c.width);
        EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_HEIGHT), c.height);

        // What GL holds, pixel by pixel (first file row = texture row 0).
        const std::vector<unsigned char> read = ev::test::readTextureBytes(texture.getId(), c.readFormat);
        const int outChannels = c.readFormat == GL_RED ? 1 : 3;
        for (int p = 0; p < c.width * c.height; ++p) {
            for (int ch = 0; ch < outChannels; ++ch) {
                const int source = c.channels >= 3 ? ch : 0; // grey files spread grey
                EXPECT_EQ(read[static_cast<size_t>(p * outChannels + ch)],
                          pixels[static_cast<size_t>(p * c.channels + source)])
                    << "pixel " << p << " channel " << ch;
            }
        }
        if (c.width > 1) {
            EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_WIDTH, 1), c.width / 2)
                << "mipmaps exist";
        }
    }
    EXPECT_EQ(ev::test::getInteger(GL_UNPACK_ALIGNMENT), 4) << "the default unpack alignment is restored";
}

TEST_F(TextureTest, LoadBindsUnitZeroAndRecordsThePathEvenOnFailure) {
    const std::string path = dir.file("one.png");
    ev::test::writePng(path, 1, 1, 3, {10, 20, 30});
    glActiveTexture(GL_TEXTURE7);
    Texture texture;
    EXPECT_TRUE(texture.load(path));
    EXPECT_EQ(ev::test::getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.getId()));

    Texture missing;
    EXPECT_FALSE(missing.load(dir.file("missing.png")));
    EXPECT_EQ(missing.getPath(), dir.file("missing.png"));
    EXPECT_EQ(textureLevelParameter(missing.getId(), GL_TEXTURE_WIDTH), 0);

    // A failed reload keeps the image it had.
    EXPECT_FALSE(texture.load(dir.file("missing.png")));
    EXPECT_EQ(texture.getPath(), dir.file("missing.png"));
    EXPECT_EQ(ev::test::readTextureBytes(texture.getId(), GL_RGB), (std::vector<unsigned char>{10, 20, 30}));
}

const std::string kImageCorpus = EV_SOURCE_DIR "/fuzz/corpus/image/";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.is_open()) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string bigEndian(unsigned value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// Every way a file can fail is one error line naming it and one entry in the load report;
// the texture keeps no image. A header declaring more than the bound is refused before decoding.
TEST_F(TextureTest, UnusableFilesAreNamedOnceAndReported) {
    const std::string good = dir.file("good.png");
    ev::test::writePng(good, 4, 4, 3, std::vector<unsigned char>(48, 7));
    const std::string goodBytes = readFile(good);
    const int bound = Texture::largestImageSide();
    ASSERT_GT(bound, 0);
    ASSERT_LE(bound, ev::graphics::DecodedImage::kSaneLargestSide);
    // A grey image's header only (stb reads no CRC): refused by its size, never decoded. (stb's own
    // limit of 2^30 decoded bytes stops a 20000² RGB header by itself; a grey one passes it.)
    const std::string hugeHeader = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) + bigEndian(20000) +
                                   bigEndian(20000) + std::string("\x08\x00\0\0\0\0\0\0\0", 9);

    struct Case {
        const char* name;
        std::string bytes; // written to the file; "-" for no file at all
        std::string reason;
    };
    const Case cases[] = {
        {"missing.png", "-", "cannot open the file"},
        {"empty.png", "", "not a PNG image"},
        {"text.png", "not a picture at all", "not a PNG image"},
        // stb would decode these; only PNG data is handed to it.
        {"photo.png", readFile(kImageCorpus + "tiny-8x8.jpg"), "not a PNG image"},
        {"crafted.png", readFile(kImageCorpus + "huffman-overflow.jpg"), "not a PNG image"},
        {"bitmap.png", readFile(kImageCorpus + "rgb-2x2.bmp"), "not a PNG image"},
        {"signature-only.png", goodBytes.substr(0, 8), "a PNG whose header cannot be read"},
        {"truncated.png", goodBytes.substr(0, goodBytes.size() / 2), "cannot be decoded"},
        {"huge.png", hugeHeader,
         "declares 20000x20000 pixels, more than the largest side allowed here (" + std::to_string(bound) +
             ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        if (c.bytes != "-") {
            ev::test::writeTextFile(path, c.bytes);
        }
        ev::app::LoadReport report;
        Texture texture;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(texture.load(path));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("[Ember Vale][ERROR]: Could not load texture " + path + ": " + c.reason, 0), 0u)
            << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        ASSERT_EQ(report.failures().size(), 1u);
        EXPECT_EQ("[Ember Vale][ERROR]: " + report.failures()[0] + "\n", out);
        EXPECT_FALSE(texture.hasImage());
        EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_WIDTH), 0);
    }
}

// The bound applies to real images too: a row one pixel wider than allowed is refused, the
// widest allowed row loads.
TEST_F(TextureTest, ImagesWiderThanTheBoundAreRefused) {
    const int bound = Texture::largestImageSide();
    for (const int width : {bound, bound + 1}) {
        SCOPED_TRACE(width);
        const std::string path = dir.file("row.png");
        ev::test::writePng(path, width, 1, 1, std::vector<unsigned char>(static_cast<size_t>(width), 9));
        Texture texture;
        testing::internal::CaptureStdout();
        const bool loaded = texture.load(path);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(loaded, width <= bound) << out;
        EXPECT_EQ(texture.hasImage(), loaded);
        EXPECT_EQ(out.empty(), loaded) << out;
    }
}

TEST_F(TextureTest, BindAcceptsUnitsUpToThirtyOne) {
    Texture texture;
    Texture other; // constructing clears the active unit, so before the binds
    glActiveTexture(GL_TEXTURE0);
    texture.bind(31);
    EXPECT_EQ(ev::test::getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE31);
    EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.getId()));

    glActiveTexture(GL_TEXTURE5);
    other.bind(32);
    EXPECT_EQ(ev::test::getInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE5) << "unit 32 is ignored";
    glActiveTexture(GL_TEXTURE31);
    EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), static_cast<GLint>(texture.getId()));

    Texture::unbind();
    EXPECT_EQ(ev::test::getInteger(GL_TEXTURE_BINDING_2D), 0);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureTest, RawUploadKeepsRgbaBytesAndLeavesThePathEmpty) {
    const std::vector<unsigned char> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Texture texture;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(texture.loadFromData(3, 1, rgba.data()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(textureLevelParameter(texture.getId(), GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
    EXPECT_EQ(ev::test::readTextureBytes(texture.getId(), GL_RGBA), rgba);
    EXPECT_EQ(texture.getPath(), "");
}

TEST_F(TextureTest, RawUploadGuardPrintsTheFailedCall) {
    Texture texture;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(texture.loadFromData(-1, 1, nullptr));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GE(expectGlErrors(), 1u);
    EXPECT_EQ(out.rfind("OpenGL error 00000501, at src/Texture:", 0), 0u) << out;
    const std::string call = " - for glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, "
                             "GL_UNSIGNED_BYTE, data)\n";
    ASSERT_GE(out.size(), call.size());
    EXPECT_EQ(out.substr(out.size() - call.size()), call);
    int line = 0;
    EXPECT_EQ(std::sscanf(out.c_str(), "OpenGL error 00000501, at src/Texture:%d", &line), 1);
    EXPECT_GT(line, 0);
}

TEST_F(TextureTest, CacheDecodesEachPathOnce) {
    const std::string path = dir.file("cached.png");
    ev::test::writePng(path, 1, 1, 3, {200, 100, 50});
    auto first = TextureCache::instance().get(path);
    // A changed file is not read again: the first decode is what every user gets.
    ev::test::writePng(path, 1, 1, 3, {1, 2, 3});
    auto second = TextureCache::instance().get(path.c_str());
    EXPECT_EQ(first, second);
    EXPECT_EQ(ev::test::readTextureBytes(second->getId(), GL_RGB),
              (std::vector<unsigned char>{200, 100, 50}));

    // Another spelling of the same file is another key.
    auto third = TextureCache::instance().get(dir.path() + "/./cached.png");
    EXPECT_NE(third, first);
}

TEST_F(TextureTest, CacheKeepsMissingFilesAsImagelessTextures) {
    const std::string path = dir.file("never-there.png");
    ev::app::LoadReport first;
    testing::internal::CaptureStdout();
    auto texture = TextureCache::instance().get(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Ember Vale][ERROR]: Could not load texture " + path + ": cannot open the file\n");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPath(), path);
    EXPECT_EQ(textureLevelParameter(texture->getId(), GL_TEXTURE_WIDTH), 0);
    ev::test::writePng(path, 1, 1, 3, {1, 2, 3});

    // Asked for again, under another report: not logged twice, but reported again.
    ev::app::LoadReport second;
    testing::internal::CaptureStdout();
    EXPECT_EQ(TextureCache::instance().get(path), texture) << "never retried";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(textureLevelParameter(texture->getId(), GL_TEXTURE_WIDTH), 0);
    ASSERT_EQ(second.failures().size(), 1u);
    EXPECT_THAT(second.failures()[0], testing::HasSubstr(path));
    EXPECT_EQ(first.failures().size(), 1u);
}

} // namespace
