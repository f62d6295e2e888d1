// Texture-pack image files and the CPU's block work: which DDS files give which levels, PNG files
// as RGBA, block data decoded at the image's edges, mip levels averaged plainly or in linear
// light, and generated levels encoded back into BC1, BC2, BC3 and BC7.
#include "game/gx/textures/replacement_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gx/textures/replacement_mips.h"
#include "maplib/image/image_ops.h"
#include "platform/files.h"
#include "tests/support/dds_writer.h"
#include "tests/support/png_header_writer.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::texpack {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::DdsFile;
using test::ddsLevels;

// Fixture for the cases that need files on disk. TempDirTest comes with the base class, and the
// cases write and read by bare file name.
class ReplacementImageTest : public test::TempDirTest {
protected:
    // Reads `bytes` written as `name`; the record starts as a sentinel so that a failed read can be
    // seen to leave it alone.
    bool read(const std::string& name, const Bytes& bytes, ReplacementImage& image) {
        EXPECT_TRUE(platform::writeFile(name, bytes.data(), bytes.size()));
        // Clearing the whole record first drops the levels of an earlier read, so a check for
        // empty levels after a failure speaks of this read alone.
        image = ReplacementImage{};
        image.width = 77;
        return readReplacementImage(name, image);
    }
};

// Each row builds a DDS file, may patch or shorten it, and names the byte size of each level that
// must come out. An incomplete last level is dropped without refusing the file: for 8 x 8 DXT1
// with 44 bytes of data, level 0 takes 32 and level 1 takes 8, and the 4 bytes left are half of
// level 2's block, so two levels remain.
TEST_F(ReplacementImageTest, DdsFilesGiveTheirCompleteLevelsInTheirFormat) {
    struct Case {
        const char* what;
        DdsFile file;
        // Counts from the start of the file, headers included. A DDS file with the DX10 extension
        // has 148 bytes of headers, so a cut to 140 ends inside the extension.
        std::size_t cutTo;  // 0: the whole file
        std::uint32_t internalFormat;
        // Sizes count whole blocks, rounded up per side. 5 x 3 in BC1 is 2 x 1 blocks or 16 bytes,
        // then 2 x 1 and 1 x 1 texels take one 8-byte block each.
        std::vector<std::size_t> levelBytes;  // empty: refused
        // An offset in the file, magic number included. Zero means no patch, so the first byte of
        // the file cannot be a target.
        std::size_t patchAt = 0;              // a header field set to `patch` when not 0
        std::uint32_t patch = 0;
    };
    // The largest 32-bit side. Rounding it up to blocks in 32 bits would wrap: adding 3 gives 2,
    // and 2 / 4 is 0 blocks, so the sum has to be done in a wider type.
    const std::uint32_t kMax = 4294967295u;
    // The count in the header is only a request. 4 x 4 DXT5 asking for 10 levels ends at 1 x 1
    // after three blocks, 48 of its 64 bytes, and a count of 0 gives level 0 alone, 64 x 16 blocks
    // of 8 bytes for 256 x 64.
    const Case cases[] = {
        {"header only", {4, 4, 1, "DXT1", 0, {}}, 0, 0, {}},
        {"one DXT1 block", {4, 4, 1, "DXT1", 0, Bytes(8)}, 0, kGlBc1, {8}},
        {"4x4 DXT5 asks for 10", {4, 4, 10, "DXT5", 0, Bytes(64)}, 0, kGlBc3, {16, 16, 16}},
        {"1x1 asks for 5", {1, 1, 5, "DXT3", 0, Bytes(80)}, 0, kGlBc2, {16}},
        {"count 0 is 1", {256, 64, 0, "DXT1", 0, ddsLevels(256, 64, 8, 3, 0)}, 0, kGlBc1, {8192}},
        {"5x3 BC1", {5, 3, 3, "DX10", 71, Bytes(32)}, 0, kGlBc1, {16, 8, 8}},
        {"cut inside level 2", {8, 8, 4, "DXT1", 0, Bytes(32 + 8 + 4)}, 0, kGlBc1, {32, 8}},
        {"BC1 sRGB", {4, 4, 1, "DX10", 72, Bytes(8)}, 0, kGlBc1Srgb, {8}},
        {"BC2 sRGB", {4, 4, 1, "DX10", 75, Bytes(16)}, 0, kGlBc2Srgb, {16}},
        {"BC3 sRGB", {4, 4, 1, "DX10", 78, Bytes(16)}, 0, kGlBc3Srgb, {16}},
        {"BC7", {4, 4, 1, "DX10", 98, Bytes(16)}, 0, kGlBc7, {16}},
        {"BC7 sRGB", {4, 4, 1, "DX10", 99, Bytes(16)}, 0, kGlBc7Srgb, {16}},
        {"RGBA 2x2 and 1x1", {2, 2, 2, "DX10", 28, Bytes(20)}, 0, kGlRgba8, {16, 4}},
        {"DX10 of 140 bytes", {4, 4, 1, "DX10", 71, Bytes(8)}, 140, 0, {}},
        {"RGBA sRGB", {1, 1, 1, "DX10", 29, Bytes(4)}, 0, 0, {}},
        {"BGRA sRGB", {1, 1, 1, "DX10", 91, Bytes(4)}, 0, 0, {}},
        {"bit masks only", {4, 4, 1, "", 0, Bytes(64)}, 0, 0, {}},
        {"premultiplied DXT2", {4, 4, 1, "DXT2", 0, Bytes(16)}, 0, 0, {}},
        {"premultiplied DXT4", {4, 4, 1, "DXT4", 0, Bytes(16)}, 0, 0, {}},
        {"width 0", {0, 4, 1, "DXT1", 0, Bytes(8)}, 0, 0, {}},
        // 2^30 x 2^30 blocks of 16 bytes are 2^64 bytes: a size that wraps must not look like 0.
        {"size past 64 bits", {kMax, kMax, 1, "DXT5", 0, Bytes(16)}, 0, 0, {}},
        {"RGBA past 64 bits", {kMax, kMax, 1, "DX10", 28, Bytes(16)}, 0, 0, {}},
        // A header of another size, or one that holds more than one 2D image, is not read as one.
        {"header size 0", {4, 4, 1, "DXT1", 0, Bytes(8)}, 0, 0, {}, 4, 0},
        {"cube map", {4, 4, 1, "DXT1", 0, Bytes(48)}, 0, 0, {}, 112, 0x200},
        {"volume", {4, 4, 1, "DXT1", 0, Bytes(8)}, 0, 0, {}, 112, 0x200000},
        {"DX10 1D", {4, 1, 1, "DX10", 71, Bytes(8)}, 0, 0, {}, 132, 2},
        {"DX10 3D", {4, 4, 1, "DX10", 71, Bytes(8)}, 0, 0, {}, 132, 4},
        {"DX10 cube", {4, 4, 1, "DX10", 71, Bytes(48)}, 0, 0, {}, 136, 4},
        {"DX10 array of 2^32 - 1", {4, 4, 1, "DX10", 71, Bytes(8)}, 0, 0, {}, 140, kMax},
        {"DX10 2D, one image", {4, 4, 1, "DX10", 71, Bytes(8)}, 0, kGlBc1, {8}, 132, 3},
        {"DX10 array of one", {4, 4, 1, "DX10", 71, Bytes(8)}, 0, kGlBc1, {8}, 140, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = test::ddsBytes(c.file);
        // Writes the patch as a little-endian 32-bit field, low byte first: 0x200 becomes 00 02 00
        // 00.
        for (std::size_t i = 0; c.patchAt != 0 && i < 4; ++i) bytes[c.patchAt + i] = std::uint8_t(c.patch >> (8 * i));
        if (c.cutTo != 0) bytes.resize(c.cutTo);
        ReplacementImage image;
        const bool ok = read("x.dds", bytes, image);
        EXPECT_EQ(ok, !c.levelBytes.empty());
        // The mismatch is already reported by the line above. Going on would check a refused image
        // as if it were loaded, or the other way round.
        if (ok == c.levelBytes.empty()) continue;
        if (!ok) {
            // The sentinel set in read() must survive, which shows that a refused file leaves the
            // caller's record as it was.
            EXPECT_EQ(image.width, 77u);
            EXPECT_TRUE(image.levels.empty());
            continue;
        }
        EXPECT_EQ(image.internalFormat, c.internalFormat);
        // The pixel format is the same for block formats and plain RGBA; only the internal format
        // and the compressed flag tell them apart.
        EXPECT_EQ(image.format, kGlRgba);
        EXPECT_EQ(image.compressed, c.internalFormat != kGlRgba8);
        EXPECT_EQ(image.width, c.file.width);
        EXPECT_EQ(image.height, c.file.height);
        std::vector<std::size_t> sizes;
        // Expected sides halve with rounding down and stop at 1, so 5 x 3 is followed by 2 x 1 and
        // 1 x 1.
        std::uint32_t w = c.file.width, h = c.file.height;
        for (const ImageLevel& level : image.levels) {
            sizes.push_back(level.data.size());
            EXPECT_EQ(level.width, w);
            EXPECT_EQ(level.height, h);
            w = std::max(1u, w >> 1);
            h = std::max(1u, h >> 1);
        }
        // Comparing the whole list checks the number of levels as well as their sizes.
        EXPECT_EQ(sizes, c.levelBytes);
    }
}

TEST_F(ReplacementImageTest, BgraTexelsComeOutAsRgbaAndOnlyALowerCasePngExtensionReadsPng) {
    ReplacementImage image;
    // DXGI format 87 stores blue first, so the file's 10, 20, 30, 40 must come out with the first
    // and third bytes swapped and alpha in place.
    ASSERT_TRUE(read("bgra.dds", test::ddsBytes({1, 1, 1, "DX10", 87, {10, 20, 30, 40}}), image));
    EXPECT_EQ(image.internalFormat, kGlRgba8);
    EXPECT_EQ(image.levels[0].data, (Bytes{30, 20, 10, 40}));

    // All 24 bytes differ, so a swapped channel, row or column would show in the comparison below.
    const RgbaImage png{3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
    ASSERT_TRUE(writePng("a.png", png));
    ASSERT_TRUE(writePng("a.PNG", png));
    image = {};
    ASSERT_TRUE(readReplacementImage("a.png", image));
    EXPECT_EQ(image.internalFormat, kGlRgba8);
    EXPECT_FALSE(image.compressed);
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.levels[0].data, png.pixels);
    EXPECT_FALSE(read("b.PNG", platform::readFile("a.PNG").value(), image));  // read as DDS
    // The counterpart of the refusal above: DDS content under an upper-case .PNG name loads, so it
    // is the exact extension that picks the reader, not the content.
    EXPECT_TRUE(read("c.PNG", test::ddsBytes({4, 4, 1, "DXT1", 0, Bytes(8)}), image));
    EXPECT_FALSE(read("empty.png", {}, image));
    EXPECT_FALSE(readReplacementImage("missing.dds", image));
}

// The caller's size check sees the width and height from the header and can stop the read. The
// result is then SizeRefused, which callers can tell from Unusable.
TEST_F(ReplacementImageTest, TheHeadersSizeIsCheckedBeforeAnyPixelIsDecoded) {
    // A tiny PNG whose header claims 9000 x 9000: the decoder would size its buffers (324 MB) from that.
    ASSERT_TRUE(writePng("big.png", RgbaImage{1, 1, {1, 2, 3, 4}}));
    const Bytes png = test::pngClaimingSize(platform::readFile("big.png").value(), 9000, 9000);
    ASSERT_TRUE(platform::writeFile("big.png", png.data(), png.size()));
    // A 70000 x 4 level needs 17500 blocks, 140000 bytes, but the file has 8. Getting SizeRefused
    // rather than Unusable shows that the size is checked before the amount of data.
    ASSERT_TRUE(test::writeDds("big.dds", {70000, 4, 1, "DXT1", 0, Bytes(8)}));
    // Collects each size handed to the check. The exact list expected below means one call per
    // file, in the order of the reads.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    const HeaderSizeCheck small = [&](std::uint32_t w, std::uint32_t h) {
        seen.emplace_back(w, h);
        return w <= 8192 && h <= 8192;
    };
    ReplacementImage image;
    EXPECT_EQ(readReplacementImage("big.png", image, small), ImageRead::SizeRefused);
    EXPECT_EQ(readReplacementImage("big.dds", image, small), ImageRead::SizeRefused);
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9000, 9000}, {70000, 4}}));
    EXPECT_TRUE(image.levels.empty());
}

// The built-in PNG limit holds whatever the caller's check says, and the table shows that it goes
// by area, not by side: 8192 x 8192 passes and one more column does not, yet 16384 x 16, only
// 262144 texels, passes with a side twice as long.
TEST_F(ReplacementImageTest, APngLargerThanAnyGameTextureIsRefusedBeforeDecodingWhenTheCallerTakesItsSize) {
    // A PNG of 1 x 1 texels whose header claims another size: only the header decides.
    ASSERT_TRUE(writePng("base.png", RgbaImage{1, 1, {1, 2, 3, 4}}));
    const Bytes base = platform::readFile("base.png").value();
    struct Case {
        std::uint32_t width, height;
        ImageRead result;  // Unusable: the decoder was reached, and found one texel of data
    };
    // 16384 x 16384 would be 1 GiB decoded and as much again copied into the level.
    const Case cases[] = {{16384, 16384, ImageRead::SizeRefused},
                          {8193, 8192, ImageRead::SizeRefused},
                          {8192, 8192, ImageRead::Unusable},
                          {16384, 16, ImageRead::Unusable}};
    const HeaderSizeCheck takeAll = [](std::uint32_t, std::uint32_t) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const Bytes png = test::pngClaimingSize(base, c.width, c.height);
        ASSERT_TRUE(platform::writeFile("claim.png", png.data(), png.size()));
        ReplacementImage image;
        EXPECT_EQ(readReplacementImage("claim.png", image, takeAll), c.result);
        // A null check accepts the sizes that takeAll accepts, and the built-in limit still
        // applies.
        EXPECT_EQ(readReplacementImage("claim.png", image, nullptr), c.result);
        EXPECT_TRUE(image.levels.empty());
    }
}

// PNG stores a CRC with each chunk. When the header's does not match, the result is Unusable and
// not SizeRefused, since no size from that header can be relied on.
TEST_F(ReplacementImageTest, APngWhoseHeaderFailsItsCrcIsUnusable) {
    ASSERT_TRUE(writePng("base.png", RgbaImage{1, 1, {1, 2, 3, 4}}));
    const Bytes png = test::pngWithBadHeaderCrc(platform::readFile("base.png").value());
    ASSERT_TRUE(platform::writeFile("bad.png", png.data(), png.size()));
    ReplacementImage image;
    EXPECT_EQ(readReplacementImage("bad.png", image, nullptr), ImageRead::Unusable);
    EXPECT_TRUE(image.levels.empty());
}

// A BC1 block of one colour: both endpoints the colour, every index 0.
Bytes solidBc1(std::uint16_t rgb565) {
    // BC1 stores its endpoints low byte first, so 0xF800 becomes 00 F8. Equal endpoints select the
    // three-colour mode, but index 0 is still the first endpoint and opaque there.
    const auto lo = static_cast<std::uint8_t>(rgb565 & 0xFF), hi = static_cast<std::uint8_t>(rgb565 >> 8);
    return {lo, hi, lo, hi, 0, 0, 0, 0};
}

TEST(ReplacementBlocks, DecodingFillsTheImageAndKeepsOnlyTheTexelsInsideIt) {
    // 6 x 6 is 2 x 2 blocks: red, green / blue, white.
    Bytes blocks;
    // Blocks are stored row by row, so the second is the top right one and the third the bottom
    // left.
    for (std::uint16_t colour : {0xF800, 0x07E0, 0x001F, 0xFFFF}) {
        const Bytes block = solidBc1(colour);
        blocks.insert(blocks.end(), block.begin(), block.end());
    }
    Bytes rgba;
    ASSERT_TRUE(decodeBlocksToRgba(kGlBc1, 6, 6, blocks, rgba));
    ASSERT_EQ(rgba.size(), 6u * 6 * 4);
    const auto at = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * 6 + x) * 4;
        return Bytes(rgba.begin() + std::ptrdiff_t(i), rgba.begin() + std::ptrdiff_t(i + 4));
    };
    // The last texel of the first block. The next three probes lie in the other blocks, whose
    // columns or rows 6 and 7 fall outside the image and must not spill into the next row.
    EXPECT_EQ(at(3, 3), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(at(5, 0), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(at(0, 5), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(at(5, 5), (Bytes{255, 255, 255, 255}));

    // A refused call must leave the output as it was, so it starts with recognisable bytes. 6 x 6
    // in BC1 needs 32 bytes and 31 is one short; the RGBA8 and RGB DXT1 rows have the right size
    // for 4 x 4, so only their format can be the reason.
    const Bytes untouched = {1, 2, 3};
    const struct {
        const char* what;
        std::uint32_t format, width, height;
        std::size_t bytes;
    } refused[] = {{"31 bytes", kGlBc1, 6, 6, 31},
                   {"RGBA8", kGlRgba8, 4, 4, 64},
                   {"RGB DXT1", 0x83F0, 4, 4, 8},
                   {"width 0", kGlBc1, 0, 4, 8},
                   {"height 0", kGlBc3, 4, 0, 16}};
    for (const auto& c : refused) {
        Bytes out = untouched;
        EXPECT_FALSE(decodeBlocksToRgba(c.format, c.width, c.height, Bytes(c.bytes), out)) << c.what;
        EXPECT_EQ(out, untouched) << c.what;
    }
}

TEST(ReplacementBlocks, MeansArePlainOrInLinearLightAndAlphaIsAlwaysPlain) {
    struct Case {
        std::vector<std::uint8_t> values;  // one channel of a 2 x 1 or 2 x 2 source
        bool srgb;
        std::uint8_t mean;
    };
    // Halves round up, so 0 and 255 give 128 plainly. In linear light they average to 0.5, which
    // is 188 in sRGB; with three zeros and one 255 the linear mean is 0.25, which is 137.
    const Case cases[] = {{{0, 255}, false, 128},      {{10, 20}, false, 15},      {{100, 200}, false, 150},
                          {{0, 255}, true, 188},       {{10, 20}, true, 16},       {{100, 200}, true, 160},
                          {{0, 0, 0, 255}, true, 137}, {{0, 0, 0, 255}, false, 64}};
    for (const Case& c : cases) {
        Bytes source;
        // All four channels get the same value, so one result shows the colour mean and the alpha
        // mean side by side.
        for (std::uint8_t v : c.values) source.insert(source.end(), {v, v, v, v});
        const int w = 2, h = static_cast<int>(c.values.size()) / 2;
        const Bytes down = downsampleRgba(source, w, h, c.srgb);
        ASSERT_EQ(down.size(), 4u);
        // The expected alpha comes from a plain run over the same texels. Each sRGB row has a
        // plain row with the same values, and that one fixes the number itself.
        const std::uint8_t alpha = static_cast<std::uint8_t>(downsampleRgba(source, w, h, false)[3]);
        EXPECT_EQ(down, (Bytes{c.mean, c.mean, c.mean, alpha})) << int(c.values[1]) << (c.srgb ? " srgb" : "");
    }
    // 3 x 3 to one texel: all nine.
    Bytes nine;
    // Red runs from 0 to 80 in steps of 10, a sum of 360, and 360 / 9 is 40. Leaving out the last
    // row or column would give a smaller mean.
    for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {std::uint8_t(i * 10), 0, 0, 255});
    EXPECT_EQ(downsampleRgba(nine, 3, 3, false), (Bytes{40, 0, 0, 255}));
}

TEST(ReplacementBlocks, Bc2KeepsFourBitsOfAlphaRoundedToNearest) {
    // Four bits hold alpha / 17, rounded: 8 / 17 is 0.47 and gives 0, 9 / 17 is 0.53 and gives 1.
    // Dropping the low bits instead would turn 9 into 0.
    const std::pair<std::uint8_t, std::uint8_t> alphas[] = {{0, 0}, {8, 0}, {9, 1}, {128, 8}, {247, 15}, {255, 15}};
    for (const auto& [alpha, stored] : alphas) {
        const auto blocks = encodeRgbaToBlocks(kGlBc2, 1, 1, {40, 80, 120, alpha});
        ASSERT_TRUE(blocks);
        ASSERT_EQ(blocks->size(), 16u);
        // The first 8 bytes of a BC2 block are its alpha, two texels to a byte. The single texel
        // is repeated over the block, so both halves of each byte match: 8 is stored as 0x88.
        for (int i = 0; i < 8; ++i) EXPECT_EQ((*blocks)[i], stored | stored << 4) << int(alpha);
    }
    EXPECT_FALSE(encodeRgbaToBlocks(kGlRgba8, 1, 1, {0, 0, 0, 0}));
}

TEST(ReplacementBlocks, Bc1MarksTransparentTexelsInTheThreeColourMode) {
    // All transparent: index 3 everywhere, colour 0 not above colour 1.
    Bytes clear;
    // Alpha 127 is just under half and already counts as transparent. Red differs from texel to
    // texel, but that must not affect the indices.
    for (int i = 0; i < 16; ++i) clear.insert(clear.end(), {std::uint8_t(i * 16), 90, 200, 127});
    auto block = encodeRgbaToBlocks(kGlBc1Srgb, 4, 4, clear);
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 8u);
    // Endpoints are little-endian 16-bit values. A BC1 decoder takes index 3 as transparent only
    // when the first is not above the second, so their order matters as much as the indices.
    EXPECT_LE((*block)[0] | (*block)[1] << 8, (*block)[2] | (*block)[3] << 8);
    EXPECT_EQ(Bytes(block->begin() + 4, block->end()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    // Half transparent: those decode to alpha 0, the rest keep their colour; fully opaque stays in
    // the four-colour mode.
    Bytes mixed, opaque;
    for (int i = 0; i < 16; ++i) {
        // The left two columns are red and the right two black, both exact in RGB565. In the mixed
        // block the top two rows are opaque and the bottom two transparent.
        const std::uint8_t red = i % 4 < 2 ? 255 : 0;
        mixed.insert(mixed.end(), {red, 0, 0, std::uint8_t(i < 8 ? 255 : 0)});
        opaque.insert(opaque.end(), {red, 0, 0, 255});
    }
    Bytes decoded;
    block = encodeRgbaToBlocks(kGlBc1, 4, 4, mixed);
    ASSERT_TRUE(block);
    ASSERT_TRUE(decodeBlocksToRgba(kGlBc1, 4, 4, *block, decoded));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded[i * 4 + 3], i < 8 ? 255 : 0) << i;
        // Colour is compared for opaque texels only, because index 3 decodes to black and the
        // colour of a transparent texel is lost.
        if (i < 8) {
            EXPECT_EQ(decoded[i * 4], mixed[i * 4]) << i;
        }
    }
    block = encodeRgbaToBlocks(kGlBc1, 4, 4, opaque);
    ASSERT_TRUE(block);
    // With the first endpoint above the second, index 3 is a colour and not transparent, so an
    // opaque block cannot gain holes.
    EXPECT_GT((*block)[0] | (*block)[1] << 8, (*block)[2] | (*block)[3] << 8);
    ASSERT_TRUE(decodeBlocksToRgba(kGlBc1, 4, 4, *block, decoded));
    EXPECT_EQ(decoded, opaque);
}

TEST(ReplacementBlocks, LevelsSmallerThanABlockRepeatTheirLastColumnAndRow) {
    const Bytes one = {200, 100, 50, 255};
    const Bytes four = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    for (std::uint32_t format : {kGlBc1, kGlBc2, kGlBc3, kGlBc7Srgb}) {
        SCOPED_TRACE(format);
        const auto single = encodeRgbaToBlocks(format, 1, 1, one);
        ASSERT_TRUE(single);
        EXPECT_EQ(single->size(), blockBytesOf(format));
        Bytes decoded;
        // Decoded as 4 x 4 although the source was 1 x 1, so that the padding texels can be seen.
        // They are compared with the first texel, not with the source, because encoding may shift
        // the colour.
        ASSERT_TRUE(decodeBlocksToRgba(format, 4, 4, *single, decoded));
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(Bytes(decoded.begin() + i * 4, decoded.begin() + i * 4 + 4),
                      Bytes(decoded.begin(), decoded.begin() + 4));
        const auto quad = encodeRgbaToBlocks(format, 2, 2, four);
        ASSERT_TRUE(quad);
        ASSERT_TRUE(decodeBlocksToRgba(format, 4, 4, *quad, decoded));
        const auto texel = [&](int x, int y) {
            return Bytes(decoded.begin() + (y * 4 + x) * 4, decoded.begin() + (y * 4 + x) * 4 + 4);
        };
        for (int y = 0; y < 4; ++y) {
            // Coordinates past 1 are clamped to the last source column and row, so the texel at
            // 3,2 must equal the one at 1,1.
            for (int x = 0; x < 4; ++x) EXPECT_EQ(texel(x, y), texel(std::min(x, 1), std::min(y, 1))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace ambrel::texpack
