// Conversion of the console's tiled texel formats to RGBA8, from fixtures laid out by the texel writer.
#include "game/gx/textures/texel_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/gx_texel_writer.h"

namespace ambrel::gx {
namespace {

using Rgba = std::array<std::uint8_t, 4>;
using ambrel::test::Bytes;

// Checks the texel decoder against fixtures built by the texel writer, reading single pixels whose
// value and place can be worked out by hand. Direct and CMPR formats go through decodeTexels(),
// mostly by way of decode(), and colour-indexed formats through decodeIndexed() with a palette.
// The decoders take bare pointers, so the tests check the fixture sizes or leave room after the
// image where an overrun matters.
constexpr int kSize = 8;  // two tiles across and down for the 4 x 4 formats

// The buffer starts at 0xCD, a byte no expected pixel in these tests contains, so a texel the
// decoder left out shows up as a wrong colour. A failed conversion is reported, but the buffer is
// still returned.
std::vector<std::uint8_t> decode(std::uint32_t format, const Bytes& texels, int w, int h, std::uint8_t fill = 0xCD) {
    std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4, fill);
    EXPECT_TRUE(decodeTexels(format, texels.data(), w, h, rgba.data()));
    return rgba;
}

// Expects tightly packed rows and checks no bounds. In an image 8 wide, pixel (5, 6) starts at
// byte (6 * 8 + 5) * 4 = 212.
Rgba at(const std::vector<std::uint8_t>& rgba, int w, int x, int y) {
    const std::uint8_t* p = rgba.data() + (std::size_t(y) * w + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The packed values exercise the widening to 8 bits by repeating bits: I4 value 3 becomes 3 * 17 =
// 51, and the 5-bit 16 in RGB565 0x8410 becomes 132 while its 6-bit 32 becomes 130. In RGB5A3,
// 0x3F00 has the top bit clear, so it carries a 3-bit alpha of 3, which becomes 109.
struct FormatCase {
    const char* name;
    std::uint32_t format;
    std::uint32_t base, probeA, probeB;  // texel values in the format's packing
    Rgba baseRgba, probeARgba, probeBRgba;
};

// Two probes in different tiles check the tile order; the values check each conversion.
const FormatCase kFormats[] = {
    {"I4", kFormatI4, 0x3, 0xF, 0x8, {51, 51, 51, 51}, {255, 255, 255, 255}, {136, 136, 136, 136}},
    {"I8", kFormatI8, 0x10, 0xFE, 0x80, {16, 16, 16, 16}, {254, 254, 254, 254}, {128, 128, 128, 128}},
    {"IA4", kFormatIA4, 0x5A, 0xF0, 0x0F, {170, 170, 170, 85}, {0, 0, 0, 255}, {255, 255, 255, 0}},
    {"IA8", kFormatIA8, 0x80C0, 0xFF00, 0x0011, {192, 192, 192, 128}, {0, 0, 0, 255}, {17, 17, 17, 0}},
    {"RGB565", kFormatRGB565, 0xF800, 0x07E0, 0x8410, {255, 0, 0, 255}, {0, 255, 0, 255}, {132, 130, 132, 255}},
    {"RGB5A3", kFormatRGB5A3, 0xFC00, 0x3F00, 0x7ABC, {255, 0, 0, 255}, {255, 0, 0, 109}, {170, 187, 204, 255}},
    {"RGBA8", kFormatRGBA8, 0x80102030, 0xFF00FF00, 0x01020304, {16, 32, 48, 128}, {0, 255, 0, 255}, {2, 3, 4, 1}},
};

TEST(TexelDecode, EachDirectFormatDecodesItsFixture) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        const Bytes texels = ambrel::test::gxTexels(static_cast<int>(c.format), kSize, kSize, [&](int x, int y) {
            // With 4 x 4 tiles this probe is at (1, 2) inside the fourth tile and the next at (2,
            // 1) inside the second, so mixing up rows and columns or the tile order moves them.
            if (x == 5 && y == 6) return c.probeA;
            if (x == 6 && y == 1) return c.probeB;
            return c.base;
        });
        // Must hold before decoding, because the decoder is given no length and would read past a
        // short fixture.
        ASSERT_EQ(texels.size(), encodedSize(c.format, kSize, kSize));
        const auto rgba = decode(c.format, texels, kSize, kSize);
        EXPECT_EQ(at(rgba, kSize, 5, 6), c.probeARgba);
        EXPECT_EQ(at(rgba, kSize, 6, 1), c.probeBRgba);
        EXPECT_EQ(at(rgba, kSize, 0, 0), c.baseRgba);
        EXPECT_EQ(at(rgba, kSize, 7, 7), c.baseRgba);
    }
}

TEST(TexelDecode, APartialTileWritesOnlyTheVisibleTexels) {
    constexpr int kSide = 6;  // one 8 x 8 tile, 36 texels visible
    const Bytes texels = ambrel::test::gxTexels(kFormatI4, kSide, kSide, [](int x, int y) { return (x + y) & 15; });
    // A tile is stored whole: 64 texels of 4 bits take 32 bytes, although the 36 visible ones
    // would fit in 18.
    ASSERT_EQ(texels.size(), 32u);
    // The image ends at byte 144. Writing the hidden texels 6 and 7 of the last row would touch
    // bytes 144 to 151, inside the guard.
    std::vector<std::uint8_t> rgba(kSide * kSide * 4 + 16, 0xCD);  // a guard after the image
    ASSERT_TRUE(decodeTexels(kFormatI4, texels.data(), kSide, kSide, rgba.data()));
    EXPECT_EQ(at(rgba, kSide, 5, 5), (Rgba{170, 170, 170, 170}));  // 10 x 17
    EXPECT_EQ(at(rgba, kSide, 0, 5), (Rgba{85, 85, 85, 85}));
    for (std::size_t i = kSide * kSide * 4; i < rgba.size(); ++i) EXPECT_EQ(rgba[i], 0xCD) << i;
}

TEST(TexelDecode, CmprBlocksInTileOrderWithBothPaletteModes) {
    constexpr std::uint16_t kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;
    // The callback is asked once for each 4 x 4 block, so bx and by count blocks and an 8 x 8
    // image has four of them.
    const Bytes texels = ambrel::test::cmprTexels(kSize, kSize, [&](int bx, int by) {
        ambrel::test::CmprBlock b;
        if (bx == 1 && by == 0) {  // four colours: c0 > c1
            b.c0 = kRed;
            b.c1 = kBlue;
            // The index equals the column within the block, so each row shows the four palette
            // entries in order.
            for (int i = 0; i < 16; ++i) b.index[i] = static_cast<std::uint8_t>(i % 4);
        } else if (bx == 0 && by == 1) {  // three colours and transparent: c0 < c1
            b.c0 = kBlue;
            b.c1 = kRed;
            for (int i = 0; i < 16; ++i) b.index[i] = static_cast<std::uint8_t>(i % 4);
        } else {  // equal colours use the three-colour mode as well
            b.c0 = b.c1 = kGreen;
            // Index 5 is pixel (1, 1) of the block and index 6 is pixel (2, 1). Both equal-colour
            // blocks get them, which is why the checks below can read one in the first block and
            // the other in the last.
            b.index[5] = 3;
            b.index[6] = 2;
        }
        return b;
    });
    ASSERT_EQ(texels.size(), 32u);
    const auto rgba = decode(kFormatCMPR, texels, kSize, kSize);
    EXPECT_EQ(at(rgba, kSize, 4, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(rgba, kSize, 5, 0), (Rgba{0, 0, 255, 255}));
    // Entry 2 is two parts c0 and one part c1, which gives 170, 0, 85; entry 3 is the reverse. In
    // the three-colour block entry 2 is the plain average, 127, and entry 3 is fully transparent
    // with its colour cleared.
    EXPECT_EQ(at(rgba, kSize, 6, 0), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(at(rgba, kSize, 7, 3), (Rgba{85, 0, 170, 255}));
    EXPECT_EQ(at(rgba, kSize, 2, 4), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(at(rgba, kSize, 3, 7), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(rgba, kSize, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(rgba, kSize, 1, 1), (Rgba{0, 0, 0, 0}));      // index 3 with c0 == c1
    EXPECT_EQ(at(rgba, kSize, 6, 5), (Rgba{0, 255, 0, 255}));  // index 2: the average of equal colours
}

TEST(TexelDecode, IndexedFormatsLookUpThePaletteAndSkipIndicesBeyondIt) {
    const std::uint32_t palette[] = {0xFF0000FF, 0xFF00FF00, 0x80FF0000};  // lowest byte red
    struct Case {
        const char* name;
        std::uint32_t format;
        std::uint32_t probe, beyond;  // an index inside and one outside the palette
    };
    // The C14X2 probe 0xC002 has its two top bits set, which do not belong to the index: masked
    // with 0x3FFF it is entry 2. Its other index, 0x0100, is 256 and far beyond the three entries.
    for (const Case& c :
         {Case{"C4", kFormatC4, 2, 9}, Case{"C8", kFormatC8, 1, 200}, Case{"C14X2", kFormatC14X2, 0xC002, 0x0100}}) {
        SCOPED_TRACE(c.name);
        const Bytes texels = ambrel::test::gxTexels(static_cast<int>(c.format), kSize, kSize, [&](int x, int y) {
            return x == 3 && y == 5 ? c.beyond : c.probe;
        });
        // Starts at zero here, so a texel skipped for its index reads as transparent black.
        std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0);
        ASSERT_TRUE(decodeIndexed(c.format, texels.data(), kSize, kSize, palette, 3, rgba.data()));
        const std::uint32_t expected = palette[(c.probe & 0x3FFF)];
        // Takes the palette word apart from the lowest byte up, in the order red, green, blue,
        // alpha.
        EXPECT_EQ(at(rgba, kSize, 0, 0), (Rgba{std::uint8_t(expected), std::uint8_t(expected >> 8),
                                               std::uint8_t(expected >> 16), std::uint8_t(expected >> 24)}));
        EXPECT_EQ(at(rgba, kSize, 3, 5), (Rgba{0, 0, 0, 0}));
    }
}

TEST(TexelDecode, PaletteEntriesAndFormatsWithoutAConversion) {
    EXPECT_EQ(paletteEntryToRgba(kPaletteIA8, 0x80C0), 0x80C0C0C0u);
    EXPECT_EQ(paletteEntryToRgba(kPaletteRGB565, 0x001F), 0xFFFF0000u);
    EXPECT_EQ(paletteEntryToRgba(kPaletteRGB5A3, 0x7ABC), 0xFFCCBBAAu);
    std::uint8_t rgba[4] = {};
    const std::uint8_t texels[64] = {};
    // An indexed format is refused here because this function is given no palette. Z16 and the
    // codes 7 and 15 have no conversion either.
    for (std::uint32_t format : {std::uint32_t{kFormatC8}, std::uint32_t{kFormatZ16}, 7u, 15u})
        EXPECT_FALSE(decodeTexels(format, texels, 1, 1, rgba));
    // Sizes round up to whole tiles: 5 x 5 needs two by two tiles of 64 bytes, and 9 x 5 with 8 x
    // 4 tiles needs two by two of 32.
    EXPECT_EQ(encodedSize(kFormatRGBA8, 5, 5), 4u * 64);
    EXPECT_EQ(encodedSize(kFormatZ8, 9, 5), 4u * 32);
    EXPECT_EQ(encodedSize(7, 8, 8), 0u);
}

}  // namespace
}  // namespace ambrel::gx
