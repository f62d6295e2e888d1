// Bitmap fonts: the glyph table measured from the font texture and the text width.
#include "src/sysBrisel/render/font.h"

#include <gtest/gtest.h>

#include "src/sysBrisel/render/texture.h"
#include "tests/support/font_image.h"

namespace {

using ambrel::test::FontImage;

constexpr int kCell = 8;
constexpr int kGlyphA = 'A' - Font::kFirstCharacter;

// A 16 x 8 font of 8 x 8 cells: "A" an ordinary glyph, the space a cell without ink whose marker
// row is all clear, glyph 95 a marker row without a clear texel, "!" a narrow glyph.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        image_.inkRect(kGlyphA, 2, 1, 5, 5);
        image_.marker(kGlyphA, 1, 7);
        image_.marker(0, 0, kCell);
        image_.inkRect(Font::kMissingGlyph, 0, 0, 0, 6);
        image_.marker(Font::kMissingGlyph, 0, 0);
        image_.inkRect(1, 3, 0, 3, 6);
        image_.marker(1, 2, 5);
        image_.makeTexture(texture_);
        font_.setTexture(&texture_);
    }

    FontImage image_{Font::kColumns, Font::kRows, kCell, kCell};
    Texture texture_;
    Font font_;
};

TEST_F(FontTest, GlyphsAreMeasuredFromInkAndMarkerRow) {
    ASSERT_EQ(font_.glyphs.size(), 128u);
    EXPECT_EQ(font_.cellWidth, kCell);
    EXPECT_EQ(font_.cellHeight, kCell);
    const struct {
        const char* what;
        int glyph;
        int x, width, advance, offset;
    } cases[] = {
        // One clear column stays left of the ink; the marker's clear run gives origin and advance.
        {"ordinary", kGlyphA, 1, 5, 6, 0},
        {"no ink, marker all clear", 0, 7, -7, kCell, -7},
        {"marker without a clear texel", Font::kMissingGlyph, 0, 1, kCell + 1, -1},
        {"narrow", 1, 2, 2, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Font::Glyph& g = font_.glyphs[static_cast<std::size_t>(c.glyph)];
        const int cellX = (c.glyph % Font::kColumns) * kCell;
        const int cellY = (c.glyph / Font::kColumns) * kCell;
        EXPECT_EQ(g.x, cellX + c.x);
        EXPECT_EQ(g.y, cellY);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, kCell - 1);
        EXPECT_EQ(g.advance, c.advance);
        EXPECT_EQ(g.offset, c.offset);
        EXPECT_EQ(g.texLeft, g.x);
        EXPECT_EQ(g.texTop, cellY);
        EXPECT_EQ(g.texRight, g.x + g.width);
        EXPECT_EQ(g.texBottom, cellY + kCell - 2);
    }
}

TEST_F(FontTest, TextWidthAddsTheAdvancesOfSingleAndTwoByteCharacters) {
    const struct {
        const char* text;
        int width;
    } cases[] = {
        {"", 1},
        {"A", 6 + 1},
        {"AA!", 6 + 6 + 3 + 1},
        {"\x81\x40", kCell + 1},       // the full-width space is glyph 0
        {"\x81\x49", 3 + 1},           // the full-width "!" is glyph 1
        {"\x88\x9F", kCell + 1 + 1},   // outside the table: glyph 95
        {"A\x81", 6 + kCell + 1 + 1},  // a lead byte that ends the text counts as glyph 95
    };
    for (const auto& c : cases) EXPECT_EQ(font_.textWidth(c.text), c.width) << c.text;
}

TEST(FontShiftJis, CodesMapThroughTheConversionTable) {
    const struct {
        int code;
        int glyph;
    } cases[] = {
        {0x8140, 0},  {0x8141, 280}, {0x8142, 281}, {0x8145, 96},  {0x815C, 13},  {0x8158, 291},
        {0x8193, 5},  {0x8197, 32},  {0x81F2, 3},   {0x81F3, 0},   {0x824F, 16},  {0x8258, 25},
        {0x8260, 33}, {0x829A, 90},  {0x829F, 97},  {0x82F1, 179}, {0x8340, 193}, {0x837E, 255},
        {0x837F, 0},  {0x8380, 256}, {0x8396, 278}, {0x8397, 95},  {0x813F, 95},  {0x889F, 95},
    };
    for (const auto& c : cases) EXPECT_EQ(Font::shiftJisGlyph(c.code), c.glyph) << std::hex << c.code;
}

TEST(FontGrid, TheBigFontHasTwentyOneColumns) {
    constexpr int kRows = 2;
    constexpr int kBigCell = 24;
    FontImage image(Font::kGridColumns, kRows, kBigCell, kBigCell);
    const int cell = Font::kGridColumns + 3;  // row 1, column 3
    image.inkRect(cell, 4, 0, 18, 10);
    image.marker(cell, 5, 21);
    Texture texture;
    image.makeTexture(texture);
    Font font;
    font.setTextureGrid(&texture, kRows);
    ASSERT_EQ(font.glyphs.size(), std::size_t(Font::kGridColumns * kRows));
    EXPECT_EQ(font.cellWidth, kBigCell);
    const Font::Glyph& g = font.glyphs[std::size_t(cell)];
    EXPECT_EQ(g.x, 3 * kBigCell + 3);
    EXPECT_EQ(g.y, kBigCell);
    EXPECT_EQ(g.width, 16);
    EXPECT_EQ(g.advance, 16);
    EXPECT_EQ(g.offset, 2);
}

}  // namespace
