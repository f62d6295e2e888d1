// Model and BTI texture decoding: the header checks, tiles and partial tiles, each format's texels
// beside the game's own decoder, the texture data sizes, a huge size announced by a tiny file, and
// a seeded fuzz loop.
#include "maplib/gameformats/texture_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "game/gx/textures/texel_decode.h"
#include "platform/files.h"
#include "src/sysBrisel/render/tex_img.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/texture_writer.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace ambrel {
namespace {

using test::Bytes;

// Formats the BTI decoder must accept, shared by the comparison with the game's decoder and the
// huge-size test. The palette formats are left out because PaletteAndUnknownFormatsFail expects
// them to be refused.
constexpr std::uint32_t kDecodable[] = {kBtiI4, kBtiI8, kBtiIA4, kBtiIA8, kBtiRGB565, kBtiRGB5A3, kBtiRGBA8, kBtiCMPR};

// Reads one texel as R, G, B, A from rows stored top to bottom without padding: in a 5-wide image
// (4, 2) starts at byte (2 * 5 + 4) * 4 = 56. Nothing is range checked, so callers must have a
// decoded image and stay inside it.
std::array<std::uint8_t, 4> pixel(const RgbaImage& image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

Bytes bti(std::uint32_t format, int width, int height, const Bytes& texels) {
    test::BtiHeader h;
    h.format = static_cast<int>(format);
    h.width = width;
    h.height = height;
    return test::btiFile(h, texels);
}

// The width of 7 is a marker: a refused file must leave the caller's image as it was, so the 7 has
// to survive each failure and give way to 4 only on the one success.
TEST(TextureDecode, RefusesShortOrEmptyHeadersAndLeavesTheImage) {
    RgbaImage image;
    image.width = 7;
    const Bytes good = bti(kBtiRGB565, 4, 4, Bytes(32, 0));
    const Bytes shortHeader(good.begin(), good.begin() + 31);
    Bytes noWidth = good;
    // Width is the big-endian pair at bytes 2 and 3, so clearing both announces an image 0 texels
    // wide.
    noWidth[2] = noWidth[3] = 0;
    Bytes offsetBeyond = good;
    // Byte 31 is the low byte of the texel offset. The file is 32 + 32 = 64 bytes long, so an
    // offset of 64 points just past its end and leaves no texels to read.
    offsetBeyond[31] = static_cast<std::uint8_t>(good.size());
    for (const Bytes* b : std::initializer_list<const Bytes*>{&shortHeader, &noWidth, &offsetBeyond}) {
        EXPECT_FALSE(btiDecode(b->data(), b->size(), image));
        EXPECT_FALSE(decodeBti(b->data(), b->size(), image));
        EXPECT_EQ(image.width, 7);
    }
    EXPECT_FALSE(btiDecode(nullptr, 0, image));
    EXPECT_TRUE(decodeBti(good.data(), good.size(), image));
    EXPECT_EQ(image.width, 4);
}

TEST(TextureDecode, PartialTilesDropTexelsOutsideTheImage) {
    // 5 x 3 RGB565: two tiles across, one down; the texel value says where it was stored.
    const Bytes texels = test::gxTexels(kBtiRGB565, 5, 3, [](int x, int y) { return (x << 11) | (y << 5); });
    // A 4 x 4 tile of 16-bit texels takes 32 bytes and partial tiles are stored whole, so two
    // tiles take 64 bytes although only 15 texels are visible.
    ASSERT_EQ(texels.size(), 64u);
    RgbaImage image;
    ASSERT_TRUE(btiDecode(bti(kBtiRGB565, 5, 3, texels).data(), 32 + texels.size(), image));
    EXPECT_EQ(image.pixels.size(), 5u * 3 * 4);
    // Widening repeats the top bits in the low ones: 5-bit red 4 gives (4 << 3) | (4 >> 2) = 33,
    // and 6-bit green 2 gives (2 << 2) | (2 >> 4) = 8. This texel lies in the second tile, so a
    // wrong tile step shows up here.
    EXPECT_EQ(pixel(image, 4, 2), (std::array<std::uint8_t, 4>{33, 8, 0, 255}));  // 4 and 2 widened
    EXPECT_EQ(pixel(image, 0, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    // One byte short of the second tile: refused.
    const Bytes cut = bti(kBtiRGB565, 5, 3, Bytes(texels.begin(), texels.end() - 1));
    EXPECT_FALSE(btiDecode(cut.data(), cut.size(), image));
}

TEST(TextureDecode, TexelValues) {
    struct Case {
        std::uint32_t format;
        std::uint32_t value;
        std::array<std::uint8_t, 4> rgba;
    };
    // In RGB5A3 a set top bit means opaque 5-bit colours; a clear one means 3 bits of alpha and
    // 4-bit colours, so 0x1000 has alpha 1, widened to 32 + 4 = 36. IA8 and IA4 keep alpha in the
    // high half: 0x3C is alpha 3 * 17 = 51 and intensity 12 * 17 = 204. I4 and I8 use the
    // intensity as alpha too, and the RGBA8 values here are written with alpha first.
    const Case cases[] = {
        {kBtiRGB5A3, 0x8000, {0, 0, 0, 255}},
        {kBtiRGB5A3, 0x7FFF, {255, 255, 255, 255}},
        {kBtiRGB5A3, 0x1000, {0, 0, 0, 36}},
        {kBtiRGB5A3, 0xFC00, {255, 0, 0, 255}},
        {kBtiRGB565, 0xF800, {255, 0, 0, 255}},
        {kBtiRGB565, 0x07E0, {0, 255, 0, 255}},
        {kBtiIA8, 0x40C0, {0xC0, 0xC0, 0xC0, 0x40}},
        {kBtiIA4, 0x3C, {204, 204, 204, 51}},
        {kBtiI8, 0x80, {0x80, 0x80, 0x80, 0x80}},
        {kBtiI4, 0x2, {34, 34, 34, 34}},
        {kBtiRGBA8, 0x11223344, {0x22, 0x33, 0x44, 0x11}},
    };
    for (const Case& c : cases) {
        const Bytes texels = test::gxTexels(static_cast<int>(c.format), 1, 1, [&](int, int) { return c.value; });
        RgbaImage image;
        const Bytes file = bti(c.format, 1, 1, texels);
        ASSERT_TRUE(btiDecode(file.data(), file.size(), image)) << c.format;
        EXPECT_EQ(pixel(image, 0, 0), c.rgba) << c.format << " " << c.value;
    }
}

// A block whose first colour is not greater than its second has three colours plus a transparent
// index 3; equal colours fall in that case. Index 2 is then the midpoint of red and red, which is
// still red.
TEST(TextureDecode, CompressedBlocksWithEqualColoursHaveATransparentFourth) {
    const Bytes texels = test::cmprTexels(8, 8, [](int, int) {
        test::CmprBlock b;
        b.c0 = b.c1 = 0xF800;
        // Indices run row by row in a 4 x 4 block, so 5 is texel (1, 1) and 6 is (2, 1). The four
        // blocks of the 8 x 8 tile are the same, which puts another transparent texel at (4 + 1, 4
        // + 1).
        b.index[5] = 3;
        b.index[6] = 2;
        return b;
    });
    RgbaImage image;
    const Bytes file = bti(kBtiCMPR, 8, 8, texels);
    ASSERT_TRUE(btiDecode(file.data(), file.size(), image));
    EXPECT_EQ(pixel(image, 1, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(image, 2, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(image, 5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 0}));  // the bottom-right block
}

// The 64 bytes of texels are ample for a 4 x 4 image, so the refusal comes from the format and not
// from missing data. The image is shared by the whole loop and must still be empty at the end.
TEST(TextureDecode, PaletteAndUnknownFormatsFail) {
    RgbaImage image;
    for (const std::uint32_t format : std::initializer_list<std::uint32_t>{kBtiC4, kBtiC8, kBtiC14X2, 7, 15}) {
        const Bytes file = bti(format, 4, 4, Bytes(64, 0));
        EXPECT_FALSE(btiDecode(file.data(), file.size(), image)) << format;
    }
    EXPECT_TRUE(image.empty());
}

// The game's graphics layer decodes the same texels for drawing; the tools must show them alike.
TEST(TextureDecode, AgreesWithTheGameGraphicsLayer) {
    std::mt19937 random(7);
    // Apart from 8 x 8 and 16 x 4, these sizes leave partial tiles in at least one direction,
    // where the two decoders could disagree about which texels to drop.
    const std::pair<int, int> sizes[] = {{1, 1}, {5, 3}, {8, 8}, {13, 9}, {16, 4}, {3, 17}};
    for (const std::uint32_t format : kDecodable) {
        for (const auto& [w, h] : sizes) {
            Bytes texels(gx::encodedSize(format, w, h));
            // Random bytes are valid texels in each of these formats, and the fixed seed repeats
            // the same ones on every run, so a mismatch can be reproduced.
            for (auto& b : texels) b = static_cast<std::uint8_t>(random());
            RgbaImage image;
            const Bytes file = bti(format, w, h, texels);
            ASSERT_TRUE(btiDecode(file.data(), file.size(), image)) << format;
            std::vector<std::uint8_t> game(static_cast<std::size_t>(w) * h * 4, 0);
            ASSERT_TRUE(gx::decodeTexels(format, texels.data(), w, h, game.data()));
            EXPECT_EQ(image.pixels, game) << "format " << format << " " << w << "x" << h;
        }
    }
}

// Ties the tools' format index to the game's own table, then the data sizes to the game's size
// function. A change on one side alone fails here.
TEST(TextureDecode, ModelTextureSizesMatchTheGameTable) {
    for (std::uint32_t index = 0; index < kModTextureFormats; ++index) {
        EXPECT_EQ(modTextureBtiFormat(index), static_cast<std::uint32_t>(TexImg::gxFormat(static_cast<int>(index))));
        for (const auto& [w, h] : {std::pair{1, 1}, std::pair{16, 16}, std::pair{13, 7}, std::pair{1024, 1024}}) {
            EXPECT_EQ(modTextureDataSize(index, w, h), gx::encodedSize(modTextureBtiFormat(index), w, h)) << index;
        }
    }
    // 16 x 16 texels at half a byte each make 128 bytes.
    EXPECT_EQ(modTextureDataSize(3, 16, 16), 128u);
    // A single texel still takes a whole tile, 64 bytes in this format.
    EXPECT_EQ(modTextureDataSize(7, 1, 1), 64u);
    // Zero stands for no valid size: a side above 1024, an empty side, or an index outside the
    // table.
    EXPECT_EQ(modTextureDataSize(0, 1025, 4), 0u);
    EXPECT_EQ(modTextureDataSize(0, 4, 0), 0u);
    EXPECT_EQ(modTextureDataSize(9, 4, 4), 0u);
    // Tiles here are 8 x 4, so 9 x 5 rounds up to two across and two down.
    EXPECT_EQ(modTextureDataSize(8, 9, 5), 2u * 2 * 32);
}

TEST(TextureDecode, ModelTextures) {
    RgbaImage image;
    const Bytes data = test::gxTexels(kBtiI8, 8, 4, [](int x, int) { return x * 10; });
    EXPECT_TRUE(decodeModTexture(4, 8, 4, data.data(), data.size(), image));  // index 4 is I8
    EXPECT_EQ(pixel(image, 7, 3)[0], 70);
    // Index 8 has a data size but no decoder, so it fails even though a size can be computed for
    // it.
    EXPECT_FALSE(decodeModTexture(8, 8, 4, data.data(), data.size(), image));
    EXPECT_FALSE(decodeModTexture(4, 0, 4, data.data(), data.size(), image));
    EXPECT_FALSE(decodeModTexture(4, 65536, 4, data.data(), data.size(), image));
    EXPECT_FALSE(decodeModTexture(4, 8, 5, data.data(), data.size(), image));  // a second tile row is missing
    // The four refusals above must not have touched the image decoded first; the comparison below
    // relies on its pixels as well.
    EXPECT_EQ(image.width, 8);

    ModelTexture t;
    t.format = 4;
    t.width = 8;
    t.height = 4;
    t.data = data;
    // decodeTexture has no success flag: it returns the image itself, and an empty one stands for
    // failure.
    EXPECT_EQ(decodeTexture(t).pixels, image.pixels);
    t.format = 9;
    EXPECT_TRUE(decodeTexture(t).empty());
}

#if defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
// In the child: limits the address space to 1 GB, then decodes a 33-byte file announcing
// 65535 x 65535 texels of every format; 0 when each is refused.
int decodeHugeUnderLimit() {
    // Must run in a process of its own: the limit holds for the whole process, and lowering the
    // hard limit too means an unprivileged process cannot raise it again. The results 2, 3 and 4
    // tell apart a limit that was not set, a BTI case that went wrong and a model texture that was
    // accepted.
    constexpr rlim_t kLimit = rlim_t{1} << 30;
    const rlimit limit{kLimit, kLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
    for (const std::uint32_t format : kDecodable) {
        test::BtiHeader h;
        h.format = static_cast<int>(format);
        h.width = h.height = 65535;
        const Bytes file = test::btiFile(h, Bytes{0x5A});
        RgbaImage image;
        if (file.size() != 33 || btiDecode(file.data(), file.size(), image)) return 3;
        const std::uint8_t one = 0x5A;
        if (decodeModTexture(0, 65535, 65535, &one, 1, image)) return 4;
    }
    return 0;
}
#endif

// A tiny file announcing 17 GB of pixels is refused before they are asked for.
TEST(TextureDecode, HugeSizeInATinyFileFailsWithinLimitedMemory) {
#if !defined(__linux__)
    GTEST_SKIP() << "the address-space limit is set with setrlimit on Linux";
#elif defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more shadow memory than the 1 GB limit allows";
#else
    // The threadsafe style starts the test program afresh for the child instead of continuing from
    // a fork of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs only in the child, so the parent keeps its memory. _Exit passes the
    // result on without running exit handlers or static destructors under the tight limit. An
    // uncaught failed allocation would end the child abnormally and fail the test.
    EXPECT_EXIT(std::_Exit(decodeHugeUnderLimit()), ::testing::ExitedWithCode(0), "");
#endif
}

class TextureFileTest : public test::TempDirTest {};

TEST_F(TextureFileTest, LoadsBtiFiles) {
    RgbaImage image;
    EXPECT_FALSE(loadBtiFile(path("none.bti"), image));
    EXPECT_FALSE(btiDecodeFile(path("none.bti"), image));
    // 8 x 4 texels of 16 bits are two 32-byte tiles, hence 64 bytes. Both file loaders must give
    // the same pixels.
    const Bytes file = bti(kBtiRGB5A3, 8, 4, Bytes(64, 0xFF));
    ASSERT_TRUE(platform::writeFile(path("a.bti"), file.data(), file.size()));
    ASSERT_TRUE(loadBtiFile(path("a.bti"), image));
    EXPECT_EQ(image.height, 4);
    RgbaImage direct;
    ASSERT_TRUE(btiDecodeFile(path("a.bti"), direct));
    EXPECT_EQ(direct.pixels, image.pixels);
}

TEST(TextureDecode, SeededFuzzFindsNoFault) {
    std::mt19937 random(1234);
    constexpr int kCases = 20000;
    constexpr std::uint32_t kMaxSide = 70;
    for (int i = 0; i < kCases; ++i) {
        // At least 32 bytes, so the header is always complete and the loop spends its cases on
        // sizes, offsets and texels.
        Bytes file(32 + random() % 600);
        for (auto& b : file) b = static_cast<std::uint8_t>(random());
        file[0] = static_cast<std::uint8_t>(random() % 16);
        file[2] = file[4] = 0;
        // Sides run from 0 to 69, so empty images occur too, and many sizes need more texels than
        // the file holds.
        file[3] = static_cast<std::uint8_t>(random() % kMaxSide);
        file[5] = static_cast<std::uint8_t>(random() % kMaxSide);
        // Seven cases in eight get an offset of 32 to 39, near the header's end, so that some
        // decode; the rest keep a random 32-bit offset that mostly points far outside.
        if (random() % 8 != 0) {
            file[28] = file[29] = file[30] = 0;
            file[31] = static_cast<std::uint8_t>(32 + random() % 8);
        }
        if (random() % 16 == 0) file[2] = static_cast<std::uint8_t>(random());  // huge widths too
        RgbaImage image;
        if (btiDecode(file.data(), file.size(), image)) {
            // Random texels have no expected colours, so an accepted file is checked only for a
            // pixel buffer that fits its announced size.
            EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height * 4);
        }
    }
}

}  // namespace
}  // namespace ambrel
