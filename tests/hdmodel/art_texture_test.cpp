// The menu art: where a picture is looked for, the built-in pictures, the tiled texels and the
// pictures refused.
#include "game/hdmodel/art_texture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/content/budlet2_models.h"
#include "game/content/character_catalogue.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "src/sysBrisel/render/texture.h"
#include "tests/support/character_item_writer.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {
namespace fs = std::filesystem;

// Checks how a picture's name becomes a tiled texture. Tests write small pictures under relative
// paths, ask artTexture for them by name or by "@" and a path, then look at the size, the texels
// or the printed line. Loaded textures and failures are remembered between calls, so the fixture
// clears them, and the folder variable, on both sides of each test. A file must therefore be in
// place before its name is first asked for.
class ArtTexture : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The remembered textures and the environment variable belong to the whole process, so a
        // value left by another test would change where a name is looked for.
        clearArtTextures();
        platform::unsetEnv("BUDLET_TOUCH_ART");
    }
    void TearDown() override {
        clearArtTextures();
        platform::unsetEnv("BUDLET_TOUCH_ART");
        TempDirTest::TearDown();
    }
    // A picture of one colour, written where the art is looked for.
    static void writePicture(const std::string& path, std::uint32_t width, std::uint32_t height,
                             std::uint8_t red = 200) {
        // All four channels start at 255 and the loop replaces only red, so the picture is opaque.
        // Widening the width first makes the whole product std::size_t.
        AhmTexture image{width, height, std::vector<std::uint8_t>(std::size_t{width} * height * 4, 255)};
        for (std::size_t i = 0; i < image.rgba.size(); i += 4) image.rgba[i] = red;
        const std::vector<std::uint8_t> png = encodePortraitPng(image);
        // A bare file name has an empty parent path, which must not be handed to
        // create_directories.
        if (fs::path(path).has_parent_path()) fs::create_directories(fs::path(path).parent_path());
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(platform::writeFile(path, png.data(), png.size()));
    }
};

TEST_F(ArtTexture, TheFirstFolderHoldingAPictureWinsAndAnEmptyFileIsPassedOver) {
    // The sizes tell which file was used: 8 x 12 for coop_vellick means the "touch" folder won
    // over the 20 x 20 picture in Load/Art.
    writePicture("touch/coop_vellick.png", 8, 12);
    writePicture("Load/Art/coop_vellick.png", 20, 20);
    writePicture("Load/Art/coop_budl_red.png", 6, 6);
    fs::create_directories("art");
    // The temporary stream closes at the end of the statement and leaves a file of zero bytes.
    std::ofstream("art/coop_budl_red.png");  // empty: as if it were not there
    std::ofstream("art/coop_duffo.png");     // empty: the built-in picture serves
    writePicture("Load/Art/coop_portrait_president.png", 64, 64);
    ASSERT_TRUE(platform::setEnv("BUDLET_TOUCH_ART", "touch"));
    // In the last row, 257 is 64 texels of four bytes plus the filter byte PNG puts before each
    // row.
    const struct {
        const char* name;
        std::int32_t width, height;
    } cases[] = {
        {"coop_vellick", 8, 12},
        {"coop_budl_red", 6, 6},
        {"coop_duffo", 18, 32},
        {"coop_portrait_duffo", 29, 39},
        {"coop_budl_yellow", 16, 24},
        {"coop_portrait_president", 64, 64},  // one stored block of 64 x 257 bytes, read by stb_image
    };
    for (const auto& c : cases) {
        const ArtImage art = artTexture(c.name);
        ASSERT_NE(art.texture, nullptr) << c.name;
        EXPECT_EQ(art.width, c.width) << c.name;
        EXPECT_EQ(art.height, c.height) << c.name;
        EXPECT_EQ(art.texture->type, Texture::kRGBA8) << c.name;
        EXPECT_EQ(art.texture->wrapFlags, Texture::kClampS | Texture::kClampT) << c.name;
        // The same pointer shows that the second request is served by the texture already made.
        EXPECT_EQ(artTextureOf(c.name), art.texture) << c.name;
    }
}

TEST_F(ArtTexture, APictureIsRoundedUpToWholeTilesWithTransparentTexelsBeyondIt) {
    writePicture("Load/Art/coop_budl_blue.png", 15, 24, 77);
    const ArtImage art = artTexture("coop_budl_blue");
    ASSERT_NE(art.texture, nullptr);
    // The reported size stays that of the picture, while the texture's own width grows from 15 to
    // 16. The height, 24, is already a multiple of 4.
    EXPECT_EQ(art.width, 15);
    EXPECT_EQ(art.height, 24);
    EXPECT_EQ(art.texture->width, 16);
    EXPECT_EQ(art.texture->height, 24);
    ASSERT_EQ(art.texture->byteSize, 16 * 24 * 4);
    const std::uint8_t* texels = art.texture->texels;
    // Tile 3 of the first tile row holds columns 12..15; in it texel (2, 0) is column 14 and
    // texel (3, 0) column 15, beyond the picture. (alpha, red) pairs come first, then (green, blue).
    const std::uint8_t* tile = texels + 3 * 64;
    // Texel (2, 0) has its alpha at byte 4 and its red at byte 5; its green lies 32 bytes further
    // on, at 36.
    EXPECT_EQ(tile[2 * 2], 255);
    EXPECT_EQ(tile[2 * 2 + 1], 77);
    EXPECT_EQ(tile[32 + 2 * 2], 255);
    for (int row = 0; row < 4; ++row) {
        // Column 3 of each row: byte 6 in row 0, up to byte 30 in row 3. The OR of the four
        // channels is 0 only when all of them are.
        const int i = (row * 4 + 3) * 2;
        EXPECT_EQ(tile[i] | tile[i + 1] | tile[32 + i] | tile[32 + i + 1], 0) << row;
    }
}

TEST_F(ArtTexture, MissingAndBadPicturesGiveNoTextureAndOneLineEach) {
    // "@coop_sporelet" names a file directly, so this picture in Load/Art must not be found for
    // it.
    writePicture("Load/Art/coop_sporelet.png", 4, 4);  // only a path after "@" is looked at
    fs::create_directories("pics");
    std::ofstream("pics/broken.png") << "not a picture";
    writePicture("pics/crc.png", 4, 4);
    const std::vector<std::uint8_t> crc = test::pngWithBadHeaderCrc(platform::readFile("pics/crc.png").value());
    ASSERT_TRUE(platform::writeFile("pics/crc.png", crc.data(), crc.size()));
    writePicture("pics/wide.png", kMaxArtSide + 1, 1);
    writePicture("pics/tall.png", 1, kMaxArtSide + 1);
    // Capture starts after the files are written, so that only what the requests print is
    // compared.
    testing::internal::CaptureStdout();
    // Three rounds but one line for each name: a failure is remembered like a success. The lines
    // come in the order of the names in the first round.
    for (int i = 0; i < 3; ++i) {
        for (const char* name : {"coop_president", "@coop_sporelet", "@pics/broken.png", "@pics/crc.png",
                                 "@pics/wide.png", "@pics/tall.png", "@pics/none.png"}) {
            const ArtImage art = artTexture(name);
            EXPECT_EQ(art.texture, nullptr) << name;
            EXPECT_EQ(art.width, 0) << name;
        }
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log,
              "[Art] missing: coop_president\n"
              "[Art] missing: @coop_sporelet\n"
              "[Art] @pics/broken.png: unknown image type\n"
              "[Art] @pics/crc.png: Corrupt PNG\n"
              "[Art] @pics/wide.png: picture too large\n"
              "[Art] @pics/tall.png: picture too large\n"
              "[Art] missing: @pics/none.png\n");
}

TEST_F(ArtTexture, APictureWhoseHeaderClaimsTooManyTexelsIsRefusedBeforeItIsDecoded) {
    // One texel of data under each header: a reader that decoded first would report the data.
    writePicture("pics/small.png", 1, 1);
    const std::vector<std::uint8_t> small = platform::readFile("pics/small.png").value();
    struct Case {
        const char* name;
        std::uint32_t width, height;
    };
    // 4097 x 4096 is 16781312 texels, one column of 4096 more than a square of 4096. 16384 x 16384
    // would need 1 GiB at four bytes a texel.
    const Case cases[] = {
        {"@pics/wide.png", kMaxArtSide + 1, 1}, {"@pics/square.png", 4097, 4096}, {"@pics/huge.png", 16384, 16384}};
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> png = test::pngClaimingSize(small, c.width, c.height);
        // Adding 1 skips the "@", so the file is written to the very path that the name asks for.
        ASSERT_TRUE(platform::writeFile(c.name + 1, png.data(), png.size()));
    }
    for (const Case& c : cases) {
        // Captured for each case separately, which ties the line to its own file.
        testing::internal::CaptureStdout();
        const ArtImage art = artTexture(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("[Art] ") + c.name + ": picture too large\n");
        EXPECT_EQ(art.texture, nullptr) << c.name;
    }
}

// An installed character's portrait is asked for by its path, which the catalogue gives.
TEST_F(ArtTexture, AnInstalledCharactersPortraitComesFromItsFolder) {
    test::writeCharacterItem("Load/Characters", "alpha", "Alpha");
    test::writeCharacterPortrait("Load/Characters", "alpha", 64, 64);
    test::writeCharacterItem("Load/Characters", "beta", "Beta");
    // The scan must come after the files are written, since the catalogue takes its characters
    // from them. "alpha" gets the first custom id and "beta", without a portrait, the next.
    scanCharacters();
    // Has to hold before going on, because the pointer is passed to artTexture below.
    ASSERT_NE(characterPortrait(kFirstCustomCharacter), nullptr);
    EXPECT_EQ(characterPortrait(kFirstCustomCharacter + 1), nullptr);
    const ArtImage art = artTexture(characterPortrait(kFirstCustomCharacter));
    ASSERT_NE(art.texture, nullptr);
    EXPECT_EQ(art.width, 64);
    EXPECT_EQ(art.height, 64);
}

TEST_F(ArtTexture, ThePictureAtTheLargestSideFitsTheTexture) {
    // The limit itself is accepted, where one more is refused. The texture keeps this width, so
    // the limit is a whole number of tiles, while the single row is padded to 4.
    writePicture("pics/widest.png", kMaxArtSide, 1);
    const ArtImage art = artTexture("@pics/widest.png");
    ASSERT_NE(art.texture, nullptr);
    EXPECT_EQ(art.width, kMaxArtSide);
    EXPECT_EQ(art.texture->width, kMaxArtSide);
    EXPECT_EQ(art.texture->height, 4);
}

}  // namespace
}  // namespace ambrel
