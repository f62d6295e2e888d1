// Box-average downscaling and PNG output.
#include "maplib/image/image_ops.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_dir_test.h"

namespace {

// Fills images with a formula of each pixel's coordinates, shrinks them with downscaleImage, and
// compares the result with averages summed straight from the source. The patterned helper makes
// the inputs and at reads single pixels of source and result, so expected values come from the
// source image and not from a stored picture. The PNG test writes such an image into a temporary
// folder and checks raw header bytes, which needs no decoder.
RgbaImage patterned(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // The cast keeps the low eight bits, so the channel wraps: at x 100, y 50 the sum 750
            // is stored as 238.
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(x ^ y);
            p[3] = static_cast<std::uint8_t>(255 - x);
        }
    }
    return image;
}

const std::uint8_t* at(const RgbaImage& image, int x, int y) {
    return &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
}

TEST(Downscale, SizesFollowTheBox) {
    struct Case {
        int w, h, boxW, boxH, outW, outH;
    };
    // The image keeps its proportions and is not enlarged. 300 x 100 in a 128 box scales the
    // height to 42.67, cut to 42; 1000 x 1 would round to no rows, so a side stops at 1.
    const Case cases[] = {
        {100, 50, 200, 200, 100, 50}, {512, 512, 256, 256, 256, 256}, {300, 100, 128, 128, 128, 42},
        {1000, 1, 10, 10, 10, 1},     {37, 23, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const RgbaImage out = downscaleImage(patterned(c.w, c.h), c.boxW, c.boxH);
        EXPECT_EQ(out.width, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(out.height, c.outH) << c.w << "x" << c.h;
        EXPECT_EQ(out.pixels.size(), static_cast<std::size_t>(c.outW) * c.outH * 4);
    }
}

TEST(Downscale, PixelsAverageTheirBoxes) {
    const RgbaImage source = patterned(512, 512);
    const RgbaImage half = downscaleImage(source, 256, 256);
    for (int k = 0; k < 4; ++k) {
        // The integer division below drops the remainder, so the downscaler has to truncate its
        // averages too, not round them.
        const int sum = at(source, 10, 20)[k] + at(source, 11, 20)[k] + at(source, 10, 21)[k] + at(source, 11, 21)[k];
        EXPECT_EQ(at(half, 5, 10)[k], sum / 4);
    }
    // 300 wide into 128: column 0 covers source columns 0-1, column 1 covers 2-3.
    const RgbaImage wide = patterned(300, 100);
    const RgbaImage small = downscaleImage(wide, 128, 128);
    const int rows = 100 / 42;  // row 0 covers source rows 0 and 1
    ASSERT_EQ(rows, 2);
    int sum = 0;
    for (int y = 0; y < 2; ++y) {
        for (int x = 2; x < 4; ++x) sum += at(wide, x, y)[0];
    }
    EXPECT_EQ(at(small, 1, 0)[0], sum / 4);
    // A 0 x 0 box averages everything into one pixel.
    const RgbaImage tiny = patterned(3, 1);
    const RgbaImage one = downscaleImage(tiny, 0, 0);
    EXPECT_EQ(one.pixels[3], (255 + 254 + 253) / 3);
}

class PngTest : public ambrel::test::TempDirTest {};

TEST_F(PngTest, WritesAPngAndRefusesEmptyImages) {
    const std::string file = path("thumb.png");
    EXPECT_FALSE(writePng(file, RgbaImage{}));
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_TRUE(writePng(file, patterned(17, 9)));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13, checksum 4.
    // Width and height are big-endian at bytes 16 and 20, so their low bytes sit at 19 and 23.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // IHDR: width 17, height 9, 8 bits, colour type 6 (RGBA).
    EXPECT_EQ(static_cast<unsigned char>(bytes[19]), 17);
    EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 9);
    EXPECT_EQ(bytes[24], 8);
    EXPECT_EQ(bytes[25], 6);
    // The parent folders do not exist, and writePng reports failure instead of creating them.
    EXPECT_FALSE(writePng(path("no/such/folder/x.png"), patterned(2, 2)));
}

}  // namespace
