/*
 * Checks how image bytes become RGBA pixels and how a model's texture reference is resolved to an
 * image. The decoder test feeds mm::decodeTextureImage with pictures built in memory; the
 * FbxTextureTest cases write files under a temporary model folder and go through
 * mm::loadFbxTexture. That call reports in three ways: the returned image, lines in notes, and the
 * path of the file used in sources. Since notes accumulates over the calls of one test, its
 * expected text depends on their order.
 */
#include "tools/rozodevoda/import/texture_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "maplib/document/text_table.h"
#include "tests/support/picture_writer.h"
#include "tests/support/png_writer.h"
#include "tests/support/temp_dir_test.h"

namespace {

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each pixel differs in colour and alpha, so swapped channels, flipped rows or colour multiplied
// by alpha would all change the result: the blue pixel, with alpha 0, would turn black.
std::vector<std::uint8_t> pixels2x2() { return {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 8, 7, 6}; }

TEST(TextureLoadTest, PngTgaAndBmpDecodeToTopDownRgbaAndLargeOnesShrink) {
    using Writer = std::vector<std::uint8_t> (*)(std::uint32_t, std::uint32_t, const std::vector<std::uint8_t>&);
    for (Writer write :
         {Writer{ambrel::test::pngImage}, Writer{ambrel::test::tgaImage}, Writer{ambrel::test::bmpImage}}) {
        const std::vector<std::uint8_t> file = write(2, 2, pixels2x2());
        const RgbaImage image = mm::decodeTextureImage(file.data(), file.size());
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.pixels, pixels2x2());
    }
    struct Size {
        std::uint32_t w, h;
        std::int32_t wantW, wantH;
    };
    // The longer side is held to 2048 and the other follows in proportion: 4096 x 1024 becomes
    // 2048 x 512. An image of exactly 2048 keeps its size, and 3000 becomes 2048, not 1500, so the
    // reduction is not plain halving.
    for (const Size s : {Size{4096, 1024, 2048, 512}, Size{2048, 2048, 2048, 2048}, Size{3000, 3000, 2048, 2048}}) {
        const std::vector<std::uint8_t> file =
            ambrel::test::pngImage(s.w, s.h, std::vector<std::uint8_t>(std::size_t(s.w) * s.h * 4, 200));
        const RgbaImage image = mm::decodeTextureImage(file.data(), file.size());
        EXPECT_EQ(image.width, s.wantW) << s.w;
        EXPECT_EQ(image.height, s.wantH) << s.w;
    }
    // A PNG whose header fails its CRC is damaged: its size and kind cannot be trusted.
    std::vector<std::uint8_t> damaged = ambrel::test::pngImage(2, 2, pixels2x2());
    // Offset 29 is 8 signature bytes, 4 of chunk length, 4 of chunk type and 13 of IHDR data.
    // Flipping one bit there leaves size and pixels intact, so only the checksum can cause the
    // refusal.
    damaged[29] ^= 0x01;  // the first byte of the IHDR chunk's CRC
    EXPECT_TRUE(mm::decodeTextureImage(damaged.data(), damaged.size()).empty());
    const std::uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(mm::decodeTextureImage(junk, sizeof junk).empty());
    EXPECT_TRUE(mm::decodeTextureImage(junk, 0).empty());
}

class FbxTextureTest : public ambrel::test::TempDirTest {
protected:
    void TearDown() override {
        // The language setting outlives the fixture, and one test switches it to Spanish; later
        // tests would otherwise get Spanish notes.
        ambrel::setLanguageSpanish(0);
        TempDirTest::TearDown();
    }
    std::filesystem::path folder() { return std::filesystem::path(path("model")); }
    std::string notes;
    std::vector<std::string> sources;
};

TEST_F(FbxTextureTest, TheTextureIsFoundAroundTheModelsFolder) {
    const std::vector<std::uint8_t> png = ambrel::test::pngImage(2, 2, pixels2x2());
    writeBytes(folder() / "textures" / "skin.png", png);
    writeBytes(folder() / "Body" / "Skin.PNG", png);
    std::filesystem::create_directories(folder() / "hair.png");  // a folder is passed over
    writeBytes(folder() / "textures" / "hair.png", png);
    struct Case {
        mm::FbxTextureRef ref;
        std::filesystem::path found;
    };
    // A reference holds embedded bytes and then three names, of which each case fills one. The
    // first names a directory outside the model's folder, so only its last part, skin.png, can
    // match; the second needs its backslash read as a separator.
    const Case cases[] = {
        {{{}, "C:/Users/someone/Desktop/tex/skin.png", "", ""}, folder() / "textures" / "skin.png"},
        {{{}, "", "Body\\Skin.PNG", ""}, folder() / "Body" / "Skin.PNG"},
        {{{}, "", "", "hair.png"}, folder() / "textures" / "hair.png"},
    };
    for (const Case& c : cases) {
        sources.clear();
        const RgbaImage image = mm::loadFbxTexture(&c.ref, folder(), notes, sources);
        EXPECT_EQ(image.pixels, pixels2x2());
        ASSERT_EQ(sources.size(), 1u);
        EXPECT_EQ(std::filesystem::path(sources[0]), c.found);
    }
    EXPECT_EQ(notes, "");
    // Embedded bytes win over a file of the same name and are not a source file.
    mm::FbxTextureRef embedded{ambrel::test::tgaImage(1, 1, {1, 2, 3, 4}), "", "", "skin.png"};
    sources.clear();
    EXPECT_EQ(mm::loadFbxTexture(&embedded, folder(), notes, sources).pixels, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_TRUE(sources.empty());
    EXPECT_TRUE(mm::loadFbxTexture(nullptr, folder(), notes, sources).empty());
}

TEST_F(FbxTextureTest, AMissingTextureLeavesOneNotePerFileName) {
    writeBytes(folder() / "eyes.png", {1, 2, 3});  // not an image
    const mm::FbxTextureRef eyes{{}, "D:\\art\\eyes.png", "", ""};
    const mm::FbxTextureRef cloth{{}, "", "maps/cloth.jpg", "cloth.jpg"};
    for (const mm::FbxTextureRef* ref : {&eyes, &cloth, &eyes})
        EXPECT_TRUE(mm::loadFbxTexture(ref, folder(), notes, sources).empty());
    ambrel::setLanguageSpanish(1);
    mm::loadFbxTexture(&cloth, folder(), notes, sources);
    // eyes.png exists but does not decode, so it counts as missing, and asking for it twice adds
    // one line. cloth.jpg has two because its Spanish line differs from the English one: one note
    // per name holds within a language.
    EXPECT_EQ(notes, "missing texture: eyes.png\nmissing texture: cloth.jpg\nfalta la textura: cloth.jpg\n");
    EXPECT_TRUE(sources.empty());
}

TEST_F(FbxTextureTest, NamesThatLeaveTheModelsFolderAreNeverRead) {
    // A downloaded model naming the user's files: absolute, or stepping out of its folder.
    const std::vector<std::uint8_t> png = ambrel::test::pngImage(2, 2, pixels2x2());
    // This file exists and decodes, so an empty image below means the name was refused, not that
    // nothing was there.
    writeBytes(path("secret/key.png"), png);
    const std::string absolute = path("secret/key.png");
    const mm::FbxTextureRef refs[] = {
        {{}, absolute, "", ""}, {{}, "", "../secret/key.png", ""}, {{}, "", "", "..\\secret\\key.png"}};
    for (const mm::FbxTextureRef& ref : refs) EXPECT_TRUE(mm::loadFbxTexture(&ref, folder(), notes, sources).empty());
    EXPECT_TRUE(sources.empty());
    EXPECT_EQ(notes, "missing texture: key.png\n");
    // The last component of such a name still finds the copy beside the model.
    writeBytes(folder() / "key.png", png);
    EXPECT_EQ(mm::loadFbxTexture(&refs[1], folder(), notes, sources).pixels, pixels2x2());
    ASSERT_EQ(sources.size(), 1u);
    // Both key.png files hold the same pixels, so only this path shows that the copy in the
    // model's folder was read.
    EXPECT_EQ(std::filesystem::path(sources[0]), folder() / "key.png");
}

}  // namespace
