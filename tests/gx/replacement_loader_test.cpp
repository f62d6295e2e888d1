// Texture-pack replacements: the names packs give the game's textures (hash digits and all), the
// mip level of a pack file, the chain generated below a pack's image, and uploads through the
// texture cache with the replaced / not-in-pack / failed counts the settings pages show.
#include "game/gx/textures/replacement_loader.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_enums.h"
#include "game/gx/textures/gx_texture.h"
#include "game/gx/textures/replacement_image.h"
#include "game/gx/textures/replacement_index.h"
#include "game/gx/textures/replacement_mips.h"
#include "game/gx/textures/replacement_name.h"
#include "game/gx/textures/texel_decode.h"
#include "game/gx/textures/texture_cache.h"
#include "game/gx/textures/xxh64.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/gx/gx_gl_test.h"
#include "tests/support/dds_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/png_header_writer.h"

namespace ambrel::gx::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The lengths take different paths through the hash. Inputs under 32 bytes skip the stripe loop,
// 37 bytes are one stripe with a tail of 5, and 100 bytes are three stripes with a tail of 4.
TEST(ReplacementNames, HashesMatchThePublishedAlgorithm) {
    Bytes counting(100);
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(gl::xxh64("", 0), 0xEF46DB3751D8E999ULL);
    EXPECT_EQ(gl::xxh64("abc", 3), 0x44BC2CF5AD770999ULL);
    EXPECT_EQ(gl::xxh64(counting.data(), 37), 0xD93FA2DFEE5C24C9ULL);  // one stripe and a tail
    EXPECT_EQ(gl::xxh64(counting.data(), 100), 0x6AC1E58032166597ULL);
}

// A name is built from the size, an optional _m, the hash of the texel bytes, a hash of the
// palette entries in use, if there are any, and the format number. These must match the file names
// in packs exactly, so a change in any part loses the replacement.
TEST(ReplacementNames, TextureNamesFollowTheFormatsBlocksAndPalettes) {
    char name[texpack::kTextureNameSize];
    std::uint64_t size = 0;
    const Bytes block(128, 0x11);
    // A side of 0 gives no name, and neither do the format numbers in the loop below.
    EXPECT_FALSE(texpack::textureName(block.data(), 0, 8, 0, false, nullptr, 0, name));
    for (std::uint32_t format : {7u, 11u, 23u})
        EXPECT_FALSE(texpack::textureName(block.data(), 8, 8, format, false, nullptr, 0, name));
    // A 1 x 1 texture of format 14 covers one 32-byte block; 9 x 9 of format 0 four blocks.
    ASSERT_TRUE(texpack::textureName(block.data(), 1, 1, 14, false, nullptr, 0, name, &size));
    // The size returned is the number of texel bytes hashed, counted in whole blocks and not in
    // visible texels.
    EXPECT_EQ(size, 32u);
    char expected[texpack::kTextureNameSize];
    // The hash is padded to 16 hex digits; without the padding, a hash with leading zeros would
    // give a different file name. The cast is there because %llx takes an unsigned long long,
    // which std::uint64_t need not be.
    std::snprintf(expected, sizeof expected, "tex1_1x1_%016llx_14",
                  static_cast<unsigned long long>(gl::xxh64(block.data(), 32)));
    EXPECT_STREQ(name, expected);
    // 9 x 9 rounds up to 2 x 2 blocks of 8 x 8 texels at 4 bits each, 4 x 32 bytes, which is all
    // of the 128-byte buffer.
    ASSERT_TRUE(texpack::textureName(block.data(), 9, 9, 0, false, nullptr, 0, name, &size));
    EXPECT_EQ(size, 128u);
    const Bytes large(64 * 32 * 2, 0x22);
    ASSERT_TRUE(texpack::textureName(large.data(), 64, 32, 4, true, nullptr, 0, name));
    // rfind with position 0 only matches at the start, so this tests the prefix. The _m comes from
    // the flag passed as true and stands before the hash.
    EXPECT_EQ(std::string(name).rfind("tex1_64x32_m_", 0), 0u) << name;

    // Format 9: no palette, no name; indices 2..7 with 4 entries hash entries 2 and 3 only.
    const Bytes palette = {0, 1, 2, 3, 4, 5, 6, 7};
    // Every index is 5, past the end of a palette of 4 entries. With no entry in use, the name has
    // the texel hash but no palette hash.
    Bytes indices(32, 5);
    EXPECT_FALSE(texpack::textureName(indices.data(), 8, 4, 9, false, nullptr, 4, name));
    EXPECT_FALSE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 0, name));
    ASSERT_TRUE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 4, name));
    std::snprintf(expected, sizeof expected, "tex1_8x4_%016llx_9",
                  static_cast<unsigned long long>(gl::xxh64(indices.data(), 32)));
    EXPECT_STREQ(name, expected);  // every index beyond the palette: one hash
    // Indices now run from 2 to 7. Clipped to 4 entries that leaves 2 and 3, which are bytes 4 to
    // 7 of the palette, hence the offset of 4 and length of 4 below.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(2 + i % 6);
    ASSERT_TRUE(texpack::textureName(indices.data(), 8, 4, 9, false, palette.data(), 4, name));
    std::snprintf(expected, sizeof expected, "tex1_8x4_%016llx_%016llx_9",
                  static_cast<unsigned long long>(gl::xxh64(indices.data(), 32)),
                  static_cast<unsigned long long>(gl::xxh64(palette.data() + 4, 4)));
    EXPECT_STREQ(name, expected);
}

// Packs on disk carry the palette hash of the entries the texels use, found the way each format
// stores its index: two 4-bit indices a byte (low bits too), or the first byte of a 16-bit texel
// shifted up and masked, its second byte ignored.
TEST(ReplacementNames, ThePaletteHashCoversTheEntriesInUseAsEachFormatStoresItsIndex) {
    struct Case {
        const char* what;
        std::uint32_t format;
        std::uint16_t width, height;
        Bytes texels;
        std::size_t paletteEntries;
        // Entries are 2 bytes each, so firstByte is twice the lowest entry in use and byteCount
        // twice the number of entries up to the highest one, with unused entries between them
        // included.
        std::size_t firstByte, byteCount;  // the palette bytes hashed
    };
    // Builds 16-bit texels whose first byte is fixed and whose second alternates between a value
    // and its complement. If the second byte took part in the index, the range of entries found
    // would change and so would the palette hash.
    const auto pairs = [](std::uint8_t first, std::uint8_t second, std::size_t count) {
        Bytes out;
        for (std::size_t i = 0; i < count; ++i) {
            out.push_back(first);
            out.push_back(i % 2 == 0 ? second : static_cast<std::uint8_t>(~second));
        }
        return out;
    };
    // 0x3A holds the indices 3 and 10, so entries 3 to 10 are hashed: 8 entries, 16 bytes from
    // byte 6. With only 8 entries the range stops at 7, leaving 5 entries or 10 bytes. For 0x41
    // the shift gives 0x4100, and the 14-bit mask leaves 0x100, entry 256 at byte 0x200.
    const Case cases[] = {
        {"4-bit 0x3A: entries 3 to 10", 8, 8, 8, Bytes(32, 0x3A), 16, 6, 16},
        {"4-bit 0x3A, 8 entries: 3 to 7", 8, 8, 8, Bytes(32, 0x3A), 8, 6, 10},
        {"16-bit 0x01 xx: entry 0x100 alone", 10, 4, 4, pairs(0x01, 0xFF, 16), 0x200, 0x200, 2},
        {"16-bit 0x00 xx: entry 0 alone", 10, 4, 4, pairs(0x00, 0xFF, 16), 2, 0, 2},
        {"16-bit 0x41 xx: the top bits masked off", 10, 4, 4, pairs(0x41, 0x00, 16), 0x200, 0x200, 2},
    };
    for (const Case& c : cases) {
        Bytes palette(2 * c.paletteEntries);
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 7 + 1);
        char name[texpack::kTextureNameSize];
        ASSERT_TRUE(texpack::textureName(c.texels.data(), c.width, c.height, c.format, false, palette.data(),
                                         c.paletteEntries, name))
            << c.what;
        char expected[texpack::kTextureNameSize];
        std::snprintf(expected, sizeof expected, "tex1_%ux%u_%016llx_%016llx_%u", unsigned{c.width}, unsigned{c.height},
                      static_cast<unsigned long long>(gl::xxh64(c.texels.data(), c.texels.size())),
                      static_cast<unsigned long long>(gl::xxh64(palette.data() + c.firstByte, c.byteCount)), c.format);
        EXPECT_STREQ(name, expected) << c.what;
    }
}

TEST(ReplacementNames, MipSuffixesAndWarningsOncePerTexture) {
    // Only digits right up to the end count, and only after the last _mip. A sign, a space, a
    // missing number or trailing text gives level 0, the same as no suffix at all, while a leading
    // zero is accepted: _mip01 is level 1.
    const std::pair<const char*, int> stems[] = {{"x_mip3", 3},  {"x_mip0", 0},  {"x_mip", 0},       {"x_mip3x", 0},
                                                 {"x_mip+3", 0}, {"x_mip 3", 0}, {"x_mip1_mip2", 2}, {"x_mip2_arb", 0},
                                                 {"x_mip01", 1}, {"x", 0}};
    for (const auto& [stem, level] : stems) EXPECT_EQ(texpack::parseMipSuffix(stem), level) << stem;
    ambrel::test::StdoutCapture out;
    texpack::warnOnce("tex1_once", "first");
    // The same texture with another text prints nothing, so it is the name that is remembered and
    // not the message.
    texpack::warnOnce("tex1_once", "second");
    EXPECT_EQ(out.take(), "[PC TexPack] tex1_once: first\n");
}

TEST(ReplacementNames, TheNameListHoldsEachTextureOnce) {
    const std::string path = platform::joinPath(platform::temporaryDirectory(), "ambrel-texture-names-test.log");
    // Opened in text mode, so each newline may become the platform's own line end. The comparison
    // below allows for that with kTextLineEnd.
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    texpack::setTextureNameLog(file);
    const Bytes texels(32, 0x42);
    texpack::dumpTextureName(texels.data(), 4, 4, 4, false, nullptr, 0);
    // The same texels, size and format give the same name, and a name already listed is not
    // written again.
    texpack::dumpTextureName(texels.data(), 4, 4, 4, false, nullptr, 0);
    texpack::dumpTextureName(texels.data(), 4, 4, 9, false, nullptr, 0);  // no name without its palette
    // The log is detached before the file is closed; otherwise a later dump would write through a
    // closed FILE pointer.
    texpack::setTextureNameLog(nullptr);
    std::fclose(file);
    char name[texpack::kTextureNameSize];
    ASSERT_TRUE(texpack::textureName(texels.data(), 4, 4, 4, false, nullptr, 0, name));
    // One line per texture, separated by tabs: name, width, height, format and the number of texel
    // bytes. 4 x 4 texels of 2 bytes make 32.
    EXPECT_EQ(platform::readTextFile(path), std::string(name) + "\t4\t4\t4\t32" + std::string(platform::kTextLineEnd));
    platform::removeFile(path);
}

TEST(ReplacementNames, DownsamplingAveragesTheTexelsEachCovers) {
    // 5 x 3 to 2 x 1: columns 0-1 and 2-4 of all rows, 6 and 9 texels.
    Bytes source(5 * 3 * 4, 0);
    for (int y = 0; y < 3; ++y) {
        // Red is 10 in columns 0 and 1 and 20 in the rest, so the means are exactly 10 and 20 only
        // if the split falls between columns 1 and 2. Taking three columns on the left would mix
        // in 20s and give 13.
        for (int x = 0; x < 5; ++x) source[(y * 5 + x) * 4] = x < 2 ? 10 : 20;
    }
    source[3] = 255;  // one alpha among six
    const Bytes down = texpack::downsampleRgba(source, 5, 3);
    ASSERT_EQ(down.size(), 8u);
    EXPECT_EQ(down[0], 10);
    EXPECT_EQ(down[3], 43);  // (255 + 3) / 6
    EXPECT_EQ(down[4], 20);
    // A 1 x 1 source has nothing to halve and comes back unchanged.
    EXPECT_EQ(texpack::downsampleRgba({0, 255, 100, 200}, 1, 1), (Bytes{0, 255, 100, 200}));
    // The sRGB argument is left out here, and the mean is the plain one: 0 and 255 give 128, not
    // the 188 of linear light.
    EXPECT_EQ(texpack::downsampleRgba({0, 0, 10, 100, 255, 255, 20, 200}, 2, 1), (Bytes{128, 128, 15, 150}));
}

constexpr int kSide = 8;

// Fixture for uploads that go through the texture cache. The replacement index and the cache
// outlive a single test, so both are cleared before and after each one, and each test gets a
// directory of its own for its pack files.
class ReplacementUploadTest : public GxGlTest {
protected:
    void SetUp() override {
        GxGlTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before the cache is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        gl::resetTextureCache();
        texpack::replacementIndex() = {};
        // Static, so it counts on from test to test. With the random seed it keeps directories
        // apart, and removeTree clears one left behind by an earlier run with the same seed.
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
        // The path is still empty when SetUp stopped early, and removeTree must not be called with
        // an empty path.
        if (!dir_.empty()) platform::removeTree(dir_);
        GxGlTest::TearDown();
    }
    static std::string nameOf(const Bytes& texels, int side) {
        char name[texpack::kTextureNameSize];
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(texpack::textureName(texels.data(), static_cast<std::uint16_t>(side),
                                         static_cast<std::uint16_t>(side), kFormatRGB565, false, nullptr, 0, name));
        return name;
    }
    std::string writePng(const std::string& file, int width, int height, std::uint8_t red) {
        RgbaImage image{width, height, {}};
        for (int i = 0; i < width * height; ++i) image.pixels.insert(image.pixels.end(), {red, 0, 0, 255});
        const std::string path = platform::joinPath(dir_, file);
        // The leading :: is needed: inside the class, the member of the same name hides the image
        // library's function.
        EXPECT_TRUE(::writePng(path, image));
        return path;
    }
    std::string dir_;
};

TEST_F(ReplacementUploadTest, APacksImageReplacesTheTextureWithAFullChainAndEveryOutcomeIsCounted) {
    // The three textures differ only in their texel bytes. That gives them different hashes and so
    // different names, one for each outcome.
    Bytes texels(kSide * kSide * 2, 0xF8);  // RGB565, red-ish
    Bytes other(kSide * kSide * 2, 0x07);
    Bytes broken(kSide * kSide * 2, 0x33);
    texpack::ReplacementIndex& index = texpack::replacementIndex();
    index.active = true;
    index.files[nameOf(texels, kSide)] = {writePng(nameOf(texels, kSide) + ".png", 16, 16, 200)};
    // The only file for this name is a level 1 image. A pack entry without a base image counts as
    // failed, not as missing from the pack.
    index.files[nameOf(broken, kSide)] = {writePng(nameOf(broken, kSide) + "_mip1.png", 8, 8, 9)};

    ambrel::test::StdoutCapture out;
    unsigned replaced = 0, missing = 0, failing = 0;
    // Each object starts at id 0 and is uploaded by this call, which also looks for a replacement.
    // One call per texture therefore moves exactly one of the three counters.
    initTextureObject(replaced, texels.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    initTextureObject(missing, other.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    initTextureObject(failing, broken.data(), kSide, kSide, kFormatRGB565, kWrapRepeat, kWrapRepeat, false);
    EXPECT_EQ(index.replacedCount, 1u);
    EXPECT_EQ(index.notInPackCount, 1u);
    EXPECT_EQ(index.failedCount, 1u);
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
    // 16, 8, 4, 2 and 1 are five levels, so the last has index 4.
    EXPECT_EQ(maxLevel, 4);
    EXPECT_EQ(level0[0], 200);
    EXPECT_EQ(level1[0], 200);  // the chain is the pack's, not regenerated from anything else
    EXPECT_EQ(minification, GL_LINEAR_MIPMAP_LINEAR);
    std::int32_t levels = 0;
    std::uint64_t bytes = 0;
    // The loader reports what it uploaded: 341 texels over five levels at 4 bytes each, 1364
    // bytes. Texture 0 is bound at this point, so the cache's texture is not the target.
    EXPECT_TRUE(texpack::loadReplacement(nameOf(texels, kSide), &levels, &bytes));
    EXPECT_EQ(levels, 5);
    EXPECT_EQ(bytes, 4u * (256 + 64 + 16 + 4 + 1));

    // Without a loaded pack nothing is looked up or counted; the game's image uploaded again into
    // the same texture gets the whole level range back.
    index.active = false;
    // This texture was counted as not in the pack earlier. With the index inactive the load still
    // returns false, but the counter stays at 1.
    EXPECT_FALSE(texpack::loadReplacement(nameOf(other, kSide), &levels, &bytes));
    EXPECT_EQ(index.notInPackCount, 1u);
    const GLuint name = gl::textureNameOf(replaced);
    initTextureObject(replaced, texels.data(), kSide, kSide, kFormatRGB565, kWrapClamp, kWrapRepeat, false);
    // Had the cache made a new GL texture, the level range would be the default anyway and the
    // check on it would prove nothing, so the name must be the same as before.
    ASSERT_EQ(gl::textureNameOf(replaced), name);
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    // 1000 is the value GL gives a new texture. The 4 set for the pack's image must not stay on
    // the texture.
    EXPECT_EQ(maxLevel, 1000);
    EXPECT_EQ(width, kSide);
}

// Loads straight through the loader into a texture of its own, on a driver whose texture
// capabilities the test sets.
class ReplacementLoadTest : public ReplacementUploadTest {
protected:
    void SetUp() override {
        ReplacementUploadTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Tests overwrite these capabilities, which the rest of the program shares, so a copy is
        // taken before any test body runs.
        saved_ = gl::capabilities();
        texpack::replacementIndex().active = true;
        glGenTextures(1, &texture_);
        // The texture stays bound for the whole test: the loader uploads into whatever is bound,
        // and the checks read it back from there.
        glBindTexture(GL_TEXTURE_2D, texture_);
    }
    void TearDown() override {
        // The name is 0 when SetUp stopped before it saved the capabilities. Restoring then would
        // overwrite the real ones with a default record.
        if (texture_ != 0) {
            glBindTexture(GL_TEXTURE_2D, 0);
            glDeleteTextures(1, &texture_);
            gl::capabilities() = saved_;
        }
        ReplacementUploadTest::TearDown();
    }
    std::string writeDds(const std::string& file, const ambrel::test::DdsFile& dds) {
        const std::string path = platform::joinPath(dir_, file);
        EXPECT_TRUE(ambrel::test::writeDds(path, dds));
        return path;
    }
    // Reads from the texture currently bound to GL_TEXTURE_2D, so it is only meaningful while the
    // fixture's texture is bound.
    static GLint levelParameter(int level, GLenum name) {
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
        return value;
    }
    gl::GlCapabilities saved_;
    GLuint texture_ = 0;
};

TEST_F(ReplacementLoadTest, APngGetsItsWholeChainAndADdsBaseWinsWithThePacksMipFiles) {
    std::int32_t levels = 0;
    std::uint64_t bytes = 0;
    texpack::ReplacementIndex& index = texpack::replacementIndex();
    index.files["tex1_png"] = {writePng("tex1_png.png", 256, 256, 90)};
    ASSERT_TRUE(texpack::loadReplacement("tex1_png", &levels, &bytes));
    // 256 halves to 1 in nine levels with 87381 texels in all, which is 349524 bytes at 4 per
    // texel.
    EXPECT_EQ(levels, 9);
    EXPECT_EQ(bytes, 349524u);

    // DXT5 base, its level 1 from a file, x_mip3 past the gap never taken: 9 levels compressed.
    gl::capabilities().gpuHasS3tc = true;
    const auto level1 = ambrel::test::ddsLevels(128, 128, 16, 1, 0x00);
    // The list is out of order on purpose: level 3 comes first and the PNG stands before the DDS
    // base. The choice must come from names and extensions, not from the order. Level 3 has the
    // right size, 32 x 32, but without a level 2 file the chain from the pack ends at level 1.
    index.files["tex1_bc3"] = {
        writeDds("tex1_bc3_mip3.dds", {32, 32, 1, "DXT5", 0, ambrel::test::ddsLevels(32, 32, 16, 1, 0)}),
        writePng("tex1_bc3.png", 256, 256, 1), writeDds("tex1_bc3_mip1.dds", {128, 128, 1, "DXT5", 0, level1}),
        writeDds("tex1_bc3.dds", {256, 256, 1, "DXT5", 0, ambrel::test::ddsLevels(256, 256, 16, 1, 0xFF)})};
    ASSERT_TRUE(texpack::loadReplacement("tex1_bc3", &levels, &bytes));
    EXPECT_EQ(levels, 9);
    // Each level is counted in 16-byte blocks: 64 x 64 blocks for level 0, and one block each for
    // 4 x 4, 2 x 2 and 1 x 1, which is why the sum ends in three 16s.
    EXPECT_EQ(bytes, 65536u + 16384 + 4096 + 1024 + 256 + 64 + 16 + 16 + 16);
    // One level from each source: the base, the pack's own level 1 and the last generated one.
    for (int level : {0, 1, 8}) {
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_COMPRESSED), GL_TRUE) << level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_INTERNAL_FORMAT), static_cast<GLint>(texpack::kGlBc3)) << level;
    }
    GLint compressedSize = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressedSize);
    Bytes stored(static_cast<std::size_t>(compressedSize));
    // Past OpenGL 1.1, so looked up at run time (Windows' system library exports 1.1 only).
    using GetCompressedTexImage = void(APIENTRY*)(GLenum, GLint, void*);
    const auto getCompressed =
        reinterpret_cast<GetCompressedTexImage>(SDL_GL_GetProcAddress("glGetCompressedTexImage"));
    ASSERT_NE(getCompressed, nullptr);
    getCompressed(GL_TEXTURE_2D, 1, stored.data());
    EXPECT_EQ(stored, level1);  // the pack's level, not one averaged from level 0
    // Level 0 is opaque white, the pack's level 1 transparent black, and so is every level below it.
    Bytes texel(4, 9);
    glGetTexImage(GL_TEXTURE_2D, 8, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
    EXPECT_EQ(texel, (Bytes{0, 0, 0, 0}));
    Bytes top(256 * 256 * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, top.data());
    EXPECT_EQ(Bytes(top.begin(), top.begin() + 4), (Bytes{255, 255, 255, 255}));
    // The PNG and the DDS load count once each, however many files and levels went into them.
    EXPECT_EQ(index.replacedCount, 2u);
    EXPECT_EQ(index.failedCount, 0u);
}

// With GL output suppressed every call is still made, and each is counted: the error drain, the
// two levels, the level range and the error check.
TEST_F(ReplacementLoadTest, CallsMadeWhileGlIsSuppressedAreCounted) {
    texpack::replacementIndex().files["tex1_quiet"] = {writePng("tex1_quiet.png", 2, 2, 40)};
    std::int32_t levels = 0;
    std::uint64_t bytes = 0;
    gx::setGlSuppressed(true);
    const std::uint64_t before = gx::suppressedGlCalls();
    // The result is kept and only asserted after suppression has been reset. A failing ASSERT
    // returns at once and would leave GL suppressed for the tests that follow.
    const bool loaded = texpack::loadReplacement("tex1_quiet", &levels, &bytes);
    // Taken as a difference, so calls counted earlier do not matter, and read before the reset
    // below.
    const std::uint64_t counted = gx::suppressedGlCalls() - before;
    gx::resetGlSuppression();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(levels, 2);
    EXPECT_EQ(counted, 5u);
    // The upload really happened: level 1 of the 2 x 2 image exists and is one texel wide.
    EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 1);
}

TEST_F(ReplacementLoadTest, WithoutTheBlockFormatsTheBaseIsDecodedAndAveragedInItsColourSpace) {
    // With all three families switched off, BC1 has to take the path that decodes blocks to RGBA
    // on the CPU, whatever the driver can do.
    gl::capabilities().gpuHasS3tc = false;
    gl::capabilities().gpuHasS3tcSrgb = false;
    gl::capabilities().gpuHasBptc = false;
    // 2 x 1: texel 0 black (index 1), texel 1 white (index 0).
    const Bytes blackWhite = {0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    const struct {
        std::uint32_t dxgi;
        GLint internalFormat;
        // The level below is the mean of one black and one white texel: 188 in linear light for
        // the sRGB format, 128 for the plain one.
        std::uint8_t mean;
    } cases[] = {{72, GL_SRGB8_ALPHA8, 188}, {71, GL_RGBA8, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dxgi);
        const std::string stem = "tex1_bc1_" + std::to_string(c.dxgi);
        texpack::replacementIndex().files[stem] = {writeDds(stem + ".dds", {2, 1, 1, "DX10", c.dxgi, blackWhite})};
        std::int32_t levels = 0;
        std::uint64_t bytes = 0;
        ASSERT_TRUE(texpack::loadReplacement(stem, &levels, &bytes));
        EXPECT_EQ(levels, 2);
        // Bytes are counted as uploaded, after decoding: two texels and then one at 4 bytes each,
        // not the 8-byte block in the file.
        EXPECT_EQ(bytes, 8u + 4u);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_COMPRESSED), GL_FALSE);
        Bytes level0(8), level1(4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level0.data());
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, level1.data());
        EXPECT_EQ(level0, (Bytes{0, 0, 0, 255, 255, 255, 255, 255}));
        EXPECT_EQ(level1, (Bytes{c.mean, c.mean, c.mean, 255}));
    }
}

TEST_F(ReplacementLoadTest, ABaseAboveTheLimitOrUnreadableIsRefusedOncePerTextureAndCountedEachTime) {
    // Set by the test so that the result does not depend on the driver's own limit.
    gl::capabilities().maxTextureSize = 8192;
    texpack::ReplacementIndex& index = texpack::replacementIndex();
    // Only 262144 texels, so the reader's own limit on PNG area lets it through. It is the side of
    // 16384 against the limit of 8192 that has it refused.
    index.files["tex1_wide"] = {writePng("tex1_wide.png", 16384, 16, 5)};
    // 9000 x 9000 in the header of a tiny file: refused before the decoder allocates for it.
    writePng("tex1_claims.png", 1, 1, 5);
    const Bytes png = ambrel::test::pngClaimingSize(
        platform::readFile(platform::joinPath(dir_, "tex1_claims.png")).value(), 9000, 9000);
    ASSERT_TRUE(platform::writeFile(platform::joinPath(dir_, "tex1_claims.png"), png.data(), png.size()));
    index.files["tex1_claims"] = {platform::joinPath(dir_, "tex1_claims.png")};
    index.files["tex1_dxt2"] = {writeDds("tex1_dxt2.dds", {4, 4, 1, "DXT2", 0, Bytes(16)})};
    // Extensions are matched in lower case only, so this file is not seen as a base at all. That
    // is why its message differs from that of the unreadable DXT2 file.
    index.files["tex1_upper"] = {writeDds("tex1_upper.DDS", {4, 4, 1, "DXT1", 0, Bytes(8)})};
    ambrel::test::StdoutCapture out;
    // Both start at 7 so that the zeros checked below show that a failed load resets its outputs.
    std::int32_t levels = 7;
    std::uint64_t bytes = 7;
    // Four textures over two rounds make eight failures in the counter but only four lines of
    // output, in the order of the first round.
    for (int round = 0; round < 2; ++round) {
        for (const char* stem : {"tex1_wide", "tex1_claims", "tex1_dxt2", "tex1_upper"})
            EXPECT_FALSE(texpack::loadReplacement(stem, &levels, &bytes)) << stem;
    }
    EXPECT_EQ(levels, 0);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(index.failedCount, 8u);
    EXPECT_EQ(out.take(),
              "[PC TexPack] tex1_wide: larger than GL_MAX_TEXTURE_SIZE\n"
              "[PC TexPack] tex1_claims: larger than GL_MAX_TEXTURE_SIZE\n"
              "[PC TexPack] tex1_dxt2: unreadable base image\n"
              "[PC TexPack] tex1_upper: no base .dds/.png\n");
}

}  // namespace
}  // namespace ambrel::gx::test
