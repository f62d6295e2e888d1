// Texture-pack replacements: the names packs give the game's textures (hash digits and all), the
// mip level of a pack file, the chain generated below a pack's image, and uploads through the
// texture cache with the replaced / not-in-pack / failed counts the settings pages show.
#include "game/gx/textures/replacement_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gx/gl/gl_functions.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/textures/gx_texture.h"
#include "game/gx/textures/replacement_index.h"
#include "game/gx/textures/replacement_name.h"
#include "game/gx/textures/texel_decode.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/xxh64.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/output_capture.h"

namespace ambrel::gx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ReplacementNames, HashesMatchThePublishedAlgorithm) {
    Bytes counting(100);
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(gl::xxh64("", 0), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(gl::xxh64("abc", 3), 0x44BC2CF5AD770999ULL);
    EXPECT_EQ(gl::xxh64(counting.data(), 37), 0xD93FA2DFEE5C24C9ULL);  // one stripe and a tail
    EXPECT_EQ(gl::xxh64(counting.data(), 100), 0x6AC1E58032166597ULL);
}

TEST(ReplacementNames, TextureNamesFollowTheFormatsBlocksAndPalettes) {
    char name[texpack::kTextureNameSize];
    std::uint64_t size = 0;
    const Bytes block(128, 0x11);
    EXPECT_FALSE(texpack::textureName(block.data(), 0, 8, 0, false, nullptr, 0, name));
    for (std::uint32_t format : {7u, 11u, 23u})
        EXPECT_FALSE(texpack::textureName(block.data(), 8, 8, format, false, nullptr, 0, name));
    // A 1 x 1 texture of format 14 covers one 32-byte block; 9 x 9 of format 0 four blocks.
    ASSERT_TRUE(texpack::textureName(block.data(), 1, 1, 14, false, nullptr, 0, name, &size));
    EXPECT_EQ(size, 32u);
    char expected[texpack::kTextureNameSize];
    std::snprintf(expected, sizeof expected, "tex1_1x1_%016llx_14",
                  static_cast<unsigned long long>(gl::xxh64(block.data(), 32)));
    EXPECT_STREQ(name, expected);
    ASSERT_TRUE(texpack::textureName(block.data(), 9, 9, 0, false, nullptr, 0, name, &size));
    EXPECT_EQ(size, 128u);
    const Bytes large(64 * 32 * 2, 0x22);
    ASSERT_TRUE(texpack::textureName(large.data(), 64, 32, 4, true, nullptr, 0, name));
    EXPECT_EQ(std::string(name).rfind("tex1_64x32_m_", 0), 0u) << name;

    // Format 9: no palette, no name; indices 2..7 with 4 entries hash entries 2 and 3 only.
    const Bytes palette = {0, 1, 2, 3, 4, 5, 6, 7};
    Bytes indices(32, 5);
    EXPECT_FALSE(texpack::textureName(indices.data(), 8, 4, 9, false, nullptr, 4, name));
    EXPECT_FALSE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 0, name));
    ASSERT_TRUE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 4, name));
    std::snprintf(expected, sizeof expected, "tex1_8x4_%016llx_9",
                  static_cast<unsigned long long>(gl::xxh64(indices.data(), 32)));
    EXPECT_STREQ(name, expected);  // every index beyond the palette: one hash
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(2 + i % 6);
    ASSERT_TRUE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 4, name));
    std::snprintf(expected, sizeof expected, "tex1_8x4_%016llx_%016llx_9",
                  static_cast<unsigned long long>(gl::xxh64(indices.data(), 32)),
                  static_cast<unsigned long long>(gl::xxh64(palette.data() + 4, 4)));
    EXPECT_STREQ(name, expected);
}

TEST(ReplacementNames, MipSuffixesAndWarningsOncePerTexture) {
    const std::pair<const char*, int> stems[] = {{"x_mip3", 3},  {"x_mip0", 0},  {"x_mip", 0},       {"x_mip3x", 0},
                                                 {"x_mip+3", 0}, {"x_mip 3", 0}, {"x_mip1_mip2", 2}, {"x_mip2_arb", 0},
                                                 {"x_mip01", 1}, {"x", 0}};
    for (const auto& [stem, level] : stems) EXPECT_EQ(texpack::parseMipSuffix(stem), level) << stem;
    ambrel::test::StdoutCapture out;
    texpack::warnOnce("tex1_once", "first");
    texpack::warnOnce("tex1_once", "second");
    EXPECT_EQ(out.take(), "[PC TexPack] tex1_once: first\n");
}

TEST(ReplacementNames, TheNameListHoldsEachTextureOnce) {
    const std::string path = platform::joinPath(platform::temporaryDirectory(), "ambrel-texture-names-test.log");
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    texpack::setTextureNameLog(file);
    const Bytes texels(32, 0x42);
    texpack::dumpTextureName(texels.data(), 4, 4, 4, false, nullptr, 0);
    texpack::dumpTextureName(texels.data(), 4, 4, 4, false, nullptr, 0);
    texpack::dumpTextureName(texels.data(), 4, 4, 9, false, nullptr, 0);  // no name without its palette
    texpack::setTextureNameLog(nullptr);
    std::fclose(file);
    char name[texpack::kTextureNameSize];
    ASSERT_TRUE(texpack::textureName(texels.data(), 4, 4, 4, false, nullptr, 0, name));
    EXPECT_EQ(platform::readTextFile(path), std::string(name) + "\t4\t4\t4\t32" + std::string(platform::kTextLineEnd));
    platform::removeFile(path);
}

TEST(ReplacementNames, DownsamplingAveragesTheTexelsEachCovers) {
    // 5 x 3 to 2 x 1: columns 0-1 and 2-4 of all rows, 6 and 9 texels.
    Bytes source(5 * 3 * 4, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) source[(y * 5 + x) * 4] = x < 2 ? 10 : 20;
    }
    source[3] = 255;  // one alpha among six
    const Bytes down = texpack::downsampleRgba(source, 5, 3);
    ASSERT_EQ(down.size(), 8u);
    EXPECT_EQ(down[0], 10);
    EXPECT_EQ(down[3], 43);  // (255 + 3) / 6
    EXPECT_EQ(down[4], 20);
    EXPECT_EQ(texpack::downsampleRgba({0, 255, 100, 200}, 1, 1), (Bytes{0, 255, 100, 200}));
    EXPECT_EQ(texpack::downsampleRgba({0, 0, 10, 100, 255, 255, 20, 200}, 2, 1), (Bytes{128, 128, 15, 150}));
}

constexpr int kSide = 8;

class ReplacementUploadTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        gl::resetTextureCache();
        texpack::replacementIndex() = {};
        static int counter = 0;
        dir_ = platform::joinPath(platform::temporaryDirectory(),
                                  "ambrel-replacement-" +
                                      std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                                      std::to_string(counter++));
        platform::removeTree(dir_);
        ASSERT_TRUE(platform::createDirectories(dir_));
    }
    void TearDown() override {
        texpack::replacementIndex() = {};
        gl::resetTextureCache();
        if (!dir_.empty()) platform::removeTree(dir_);
        GxGlTest::TearDown();
    }
    static std::string nameOf(const Bytes& texels, int side) {
        char name[texpack::kTextureNameSize];
        EXPECT_TRUE(texpack::textureName(texels.data(), static_cast<std::uint16_t>(side),
                                         static_cast<std::uint16_t>(side), kFormatRGB565, false, nullptr, 0, name));
        return name;
    }
    std::string writePng(const std::string& file, int width, int height, std::uint8_t red) {
        RgbaImage image{width, height, {}};
        for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 0, 0, 255});
        const std::string path = platform::joinPath(dir_, file);
        EXPECT_TRUE(::writePng(path, image));
        return path;
    }
    std::string dir_;
};

TEST_F(ReplacementUploadTest, APacksImageReplacesTheTextureWithAFullChainAndEveryOutcomeIsCounted) {
    Bytes texels(kSide * kSide * 2, 0xF8);  // RGB565, red-ish
    Bytes other(kSide * kSide * 2, 0x07);
    Bytes broken(kSide * kSide * 2, 0x33);
    texpack::ReplacementIndex& index = texpack::replacementIndex();
    index.active = true;
    index.files[nameOf(texels, kSide)] = {writePng(nameOf(texels, kSide) + ".png", 16, 16, 200)};
    index.files[nameOf(broken, kSide)] = {writePng(nameOf(broken, kSide) + "_mip1.png", 8, 8, 9)};

    ambrel::test::StdoutCapture out;
    unsigned replaced = 0, missing = 0, failing = 0;
    initTextureObject(replaced, texels.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    initTextureObject(missing, other.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    initTextureObject(failing, broken.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    EXPECT_EQ(index.replaced, 1u);
    EXPECT_EQ(index.notInPack, 1u);
    EXPECT_EQ(index.failed, 1u);
    EXPECT_NE(out.take().find(": no base .dds/.png\n"), std::string::npos);

    // The pack's 16 x 16 image with its 4 generated levels stands in for the game's 8 x 8 texels.
    glBindTexture(GL_TEXTURE_2D, gl::textureNameOf(replaced));
    GLint width = 0, maxLevel = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    Bytes level0(16 * 16 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
    GLint minification = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    Bytes level1(8 * 8 * 4);
    glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(maxLevel, 4);
    EXPECT_EQ(level0[0], 200);
    EXPECT_EQ(level1[0], 200);  // the chain is the pack's, not regenerated from anything else
    EXPECT_EQ(minification, GL_LINEAR_MIPMAP_LINEAR);
    std::int32_t levels = 0;
    std::uint64_t bytes = 0;
    EXPECT_TRUE(texpack::loadReplacement(nameOf(texels, kSide), &levels, &bytes));
    EXPECT_EQ(levels, 5);
    EXPECT_EQ(bytes, 4u * (256 + 64 + 16 + 4 + 1));

    // Without a loaded pack nothing is looked up or counted; the game's image uploaded again into
    // the same texture gets the whole level range back.
    index.active = false;
    EXPECT_FALSE(texpack::loadReplacement(nameOf(other, kSide), &levels, &bytes));
    EXPECT_EQ(index.notInPack, 1u);
    const GLuint name = gl::textureNameOf(replaced);
    initTextureObject(replaced, texels.data(), kSide, kSide, kFormatRGB565, kWrapClamp, kWrapRepeat, false);
    ASSERT_EQ(gl::textureNameOf(replaced), name);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(maxLevel, 1000);
    EXPECT_EQ(width, kSide);
}

}  // namespace
}  // namespace ambrel::gx::test
