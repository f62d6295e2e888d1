// The second game's texture formats decoded to RGBA8, and images whose blocks do not fit.
#include "game/content/importers/j3d_texture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/content/content_source.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/j3d_model_writer.h"

namespace ambrel::j3d {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Texel = std::array<int, 4>;

std::string failure(const std::function<void()>& run) {
    try {
        run();
    } catch (const hdmodels::Error& error) {
        return error.what();
    }
    return "(no error)";
}

// Texels lie row by row, four bytes each, and (x, y) must be inside the image. The bytes are
// widened to int so that a failed comparison prints numbers.
Texel texelAt(const AhmTexture& texture, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * texture.width + x) * 4;
    return {texture.rgba[at], texture.rgba[at + 1], texture.rgba[at + 2], texture.rgba[at + 3]};
}

TEST(J3dTexture, DecodesEachFormatsTexelCoding) {
    struct Case {
        int format;
        std::uint32_t value;
        Texel expected;
    };
    // Narrow channels are widened by repeating their bits: in format 4, 0x0821 has a 1 in each
    // channel, giving 8 for five bits and 4 for six. Format 5 has two layouts: with the top bit
    // set it is opaque with five bits per colour, otherwise it has three bits of alpha and four
    // per colour.
    const Case cases[] = {
        {4, 0xFFFF, {255, 255, 255, 255}},  {4, 0x0821, {8, 4, 8, 255}},   {5, 0x7000, {0, 0, 0, 255}},
        {5, 0x0F00, {255, 0, 0, 0}},        {5, 0xFC00, {255, 0, 0, 255}}, {2, 0xF0, {0, 0, 0, 255}},
        {3, 0x80FF, {255, 255, 255, 128}},  {1, 0x40, {64, 64, 64, 64}},   {0, 0x3, {51, 51, 51, 51}},
        {6, 0x80102030, {16, 32, 48, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.value));
        const Bytes data = test::gxTexels(c.format, 4, 4, [&](int, int) { return c.value; });
        const AhmTexture texture = decodeTexture(data, 0, c.format, 4, 4);
        ASSERT_EQ(texture.rgba.size(), 64u);
        EXPECT_EQ(texelAt(texture, 3, 3), c.expected);
    }
}

TEST(J3dTexture, BlockCompressedPalettesAndBlockOrder) {
    // Colour 0 equal to colour 1: the three-colour palette, index 3 transparent black.
    const Bytes equal = test::cmprTexels(12, 8, [](int bx, int) {
        test::CmprBlock block{0xF800, 0xF800, {}};
        // bx counts 4 x 4 sub-blocks, so bx 2 starts at texel 8 and belongs to the second 8 x 8
        // block. Finding it at (8, 0) checks the block order too.
        block.index[0] = bx == 2 ? 3 : 0;
        return block;
    });
    ASSERT_EQ(equal.size(), 2u * 32u);  // 12 texels wide: two 8 x 8 blocks per block row
    const AhmTexture texture = decodeTexture(equal, 0, 14, 12, 8);
    EXPECT_EQ(texelAt(texture, 0, 0), (Texel{255, 0, 0, 255}));
    EXPECT_EQ(texelAt(texture, 8, 0), (Texel{0, 0, 0, 0}));
    // Colour 0 above colour 1: index 2 is two thirds of colour 0.
    const Bytes four = test::cmprTexels(4, 4, [](int, int) {
        test::CmprBlock block{0xF800, 0x001F, {}};
        // Index 5 is row 1, column 1 of the block. Red and blue mix there to 255 * 2 / 3 = 170 and
        // 255 / 3 = 85.
        block.index[5] = 2;
        return block;
    });
    EXPECT_EQ(texelAt(decodeTexture(four, 0, 14, 4, 4), 1, 1), (Texel{170, 0, 85, 255}));
}

TEST(J3dTexture, PartBlocksAreReadButOnlyTheImageIsStored) {
    // A format 0 block covers 8 x 8 texels in 32 bytes. Texels outside the 4 x 4 image hold 1,
    // which would decode to 17 and show up among the 255s.
    const Bytes data = test::gxTexels(0, 8, 8, [](int x, int y) { return x < 4 && y < 4 ? 15u : 1u; });
    const AhmTexture texture = decodeTexture(data, 0, 0, 4, 4);
    EXPECT_EQ(texture.rgba, Bytes(64, 255));
    // The whole block must be present even for an image that fills a quarter of it.
    EXPECT_EQ(failure([&] { decodeTexture(std::span(data).first(31), 0, 0, 4, 4); }), "Truncated Budlet 2 texture.");
    // A width of 0 gives an empty image and no error.
    EXPECT_TRUE(decodeTexture(data, 0, 0, 0, 7).rgba.empty());
}

TEST(J3dTexture, RefusesUnknownFormatsAndImagesLargerThanTheirBytes) {
    const Bytes header = test::j3dBti({"x", 9, 4, 4, {}});
    EXPECT_EQ(failure([&] { decodeTextureAt(header, 0); }), "Unsupported Budlet 2 texture format 9.");
    // One byte short of the 32-byte header, so the header read itself fails, with a different
    // message from missing texels.
    EXPECT_EQ(failure([&] { decodeTextureAt(std::span(header).first(31), 0); }), "Truncated Budlet 2 data.");
    // A 65535 x 65535 header over one block of texels fails before 17 GB of texels are allocated.
    const Bytes huge = test::j3dBti({"x", 6, 0xFFFF, 0xFFFF, Bytes(64, 0)});
    EXPECT_EQ(failure([&] { decodeTextureAt(huge, 0); }), "Truncated Budlet 2 texture.");
    const Bytes past = test::j3dBti({"x", 5, 4, 4, Bytes(32, 0)});
    // The start offset lies far beyond the data and is refused before any texel is read.
    EXPECT_EQ(failure([&] { decodeTexture(past, 0xFFFFFFFFull, 5, 4, 4); }), "Truncated Budlet 2 texture.");
}

}  // namespace
}  // namespace ambrel::j3d
