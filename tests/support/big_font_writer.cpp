/*
 * Paints a synthetic font atlas texel by texel and wraps it as a texture file. The painter
 * callback turns atlas coordinates into a glyph number and a position inside its cell, then
 * chooses ink or clear. It uses the same width and advance functions the header offers to callers,
 * so picture and stated metrics agree.
 */
#include "tests/support/big_font_writer.h"

#include "tests/support/be_writer.h"
#include "tests/support/gx_texel_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {
namespace {

constexpr int kFormatIA4 = 2;
constexpr std::uint32_t kInk = 0xFF;  // opaque white
constexpr std::uint32_t kClear = 0x00;
constexpr int kInkLeft = 2;
constexpr int kInkTop = 2;
constexpr int kInkBottomMargin = 3;  // rows below the ink, the metrics row included
constexpr int kMarkStart = 1;

bool inked(int glyph, int x, int y, int cell) {
    if (glyph == 0) return false;
    return x >= kInkLeft && x < kInkLeft + bigFontInkWidth(glyph) && y >= kInkTop && y < cell - kInkBottomMargin;
}

}  // namespace

int bigFontInkWidth(int glyph) { return 3 + glyph % 6; }

int bigFontAdvance(int glyph, int cell) { return glyph == 0 ? cell / 2 : bigFontInkWidth(glyph) + 2; }

Bytes bigFontBti(int cell) {
    const int width = kBigFontColumns * cell;
    const int height = kBigFontRows * cell;
    const Bytes texels = gxTexels(kFormatIA4, width, height, [cell](int x, int y) {
        // Glyphs count row by row: with 16-texel cells, texel (20, 35) is in row 2, column 1, so
        // glyph 2 * 21 + 1 = 43.
        const int glyph = (y / cell) * kBigFontColumns + x / cell;
        const int cx = x % cell, cy = y % cell;
        if (cy == cell - 1) {  // the metrics row
            // Clear texels measure the advance, so the rest of the row must be ink: glyph 43
            // clears columns 1 to 6.
            const int advance = bigFontAdvance(glyph, cell);
            return cx >= kMarkStart && cx < kMarkStart + advance ? kClear : kInk;
        }
        return inked(glyph, cx, cy, cell) ? kInk : kClear;
    });
    BtiHeader header;
    header.format = kFormatIA4;
    header.width = width;
    header.height = height;
    return btiFile(header, texels);
}

bool writeBigFont(const std::string& dataDir, int cell) {
    BeWriter w;
    const Bytes bytes = bigFontBti(cell);
    w.bytes(bytes.data(), bytes.size());
    return w.saveTo(dataDir + "/bigFont.bti");
}

}  // namespace ambrel::test
