/*
 * Splits a font texture into a grid of equal cells, measures each cell's ink and pen advance from
 * its texels, and maps text to the resulting glyphs. Both texture setters go through build, which
 * fills the glyph table that glyph and textWidth read, so a texture has to be set before either is
 * called. Text is decoded by glyphIndex, which takes single bytes directly and sends two-byte
 * codes through a table made at compile time. Indices outside the glyph table fall back to glyph
 * 0.
 */
#include "src/sysBrisel/render/font.h"

#include <array>

#include "src/sysBrisel/render/texture.h"

namespace {

constexpr int kFirstShiftJis = 0x8140;  // the conversion table's first and last two-byte codes
constexpr int kLastShiftJis = 0x8396;
// Both ends are included, so the table has 0x8396 - 0x8140 + 1 = 599 entries.
constexpr int kShiftJisCount = kLastShiftJis - kFirstShiftJis + 1;
constexpr unsigned kLeadByteBit = 0x80;  // a byte with the top bit set starts a two-byte character

struct CodeRun {
    int firstCode;
    int lastCode;
    int firstGlyph;  // glyphs count up along the run
};

// The two-byte codes the font has glyphs for; every other code of the table is a space.
constexpr CodeRun kRuns[] = {
    {0x8141, 0x8142, 280}, {0x8143, 0x8143, 12},  {0x8144, 0x8144, 14},  {0x8145, 0x8145, 96},  {0x8146, 0x8147, 26},
    {0x8148, 0x8148, 31},  {0x8149, 0x814A, 1},   {0x814F, 0x814F, 62},  {0x8158, 0x8158, 291}, {0x815B, 0x815B, 13},
    {0x815C, 0x815C, 13},  {0x815D, 0x815D, 13},  {0x815E, 0x815E, 15},  {0x815F, 0x815F, 60},  {0x8160, 0x8160, 282},
    {0x8163, 0x8163, 279}, {0x8165, 0x8165, 7},   {0x8166, 0x8166, 7},   {0x8167, 0x8167, 2},   {0x8168, 0x8168, 2},
    {0x8169, 0x816A, 8},   {0x816D, 0x816D, 59},  {0x816E, 0x816E, 61},  {0x8175, 0x8176, 287}, {0x817B, 0x817B, 11},
    {0x817C, 0x817C, 13},  {0x8181, 0x8181, 29},  {0x8183, 0x8183, 28},  {0x8184, 0x8184, 30},  {0x818C, 0x818C, 7},
    {0x818D, 0x818D, 2},   {0x8190, 0x8190, 4},   {0x8193, 0x8193, 5},   {0x8194, 0x8194, 3},   {0x8195, 0x8195, 6},
    {0x8196, 0x8196, 10},  {0x8197, 0x8197, 32},  {0x819A, 0x819A, 290}, {0x819C, 0x819C, 289}, {0x81A1, 0x81A1, 92},
    {0x81A8, 0x81A8, 284}, {0x81A9, 0x81A9, 283}, {0x81AA, 0x81AA, 286}, {0x81AB, 0x81AB, 285}, {0x81F2, 0x81F2, 3},
    {0x824F, 0x8258, 16},  {0x8260, 0x8279, 33},  {0x8281, 0x829A, 65},  {0x829F, 0x82F1, 97},  {0x8340, 0x837E, 193},
    {0x8380, 0x8396, 256},
};

// Entries start at 0, so codes outside the runs stay at glyph 0. In the run from 0x8260 with first
// glyph 33, code 0x8262 gets 33 + 2 = 35.
constexpr std::array<std::int16_t, kShiftJisCount> makeShiftJisTable() {
    std::array<std::int16_t, kShiftJisCount> table{};
    for (const CodeRun& run : kRuns) {
        for (int code = run.firstCode; code <= run.lastCode; ++code) {
            table[static_cast<std::size_t>(code - kFirstShiftJis)] =
                static_cast<std::int16_t>(run.firstGlyph + code - run.firstCode);
        }
    }
    return table;
}

constexpr std::array<std::int16_t, kShiftJisCount> kShiftJisGlyphs = makeShiftJisTable();

// A texel without ink: an IA4 texel whose alpha nibble is 0, or a 16-bit texel that is neither
// opaque nor has any of its three alpha bits set.
bool isClear(const Texture& texture, int x, int y) { return texture.getAlpha(x, y) == 0; }

}  // namespace

void Font::setTexture(Texture* fontTexture) { build(fontTexture, kColumns, kRows); }

// The row count divides the texture height, so it must not be 0.
void Font::setTextureGrid(Texture* fontTexture, int gridRows) { build(fontTexture, kGridColumns, gridRows); }

// The texture pointer and cell size must be set before the loop, because measureCell reads them.
// Assigning the table anew invalidates references handed out earlier by glyph.
void Font::build(Texture* fontTexture, int cellColumns, int cellRows) {
    texture = fontTexture;
    columns = cellColumns;
    rows = cellRows;
    cellWidth = fontTexture->width / cellColumns;
    cellHeight = fontTexture->height / cellRows;
    glyphs.assign(static_cast<std::size_t>(cellColumns * cellRows), Glyph{});
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            glyphs[static_cast<std::size_t>(row * columns + column)] =
                measureCell(column * cellWidth, row * cellHeight);
        }
    }
}

// Takes the ink box from the body rows and the pen advance from the marker row. With ink in
// columns 5 to 14 of a 24-wide cell, left is 4, right is 9 and the width is 24 - 4 - 9 = 11.
Font::Glyph Font::measureCell(int cellX, int cellY) const {
    const int bodyRows = cellHeight - 1;  // the last row is the marker row
    // The marker row is left out because its texels outside the clear run would make blank columns
    // count as ink.
    const auto columnEmpty = [&](int column) {
        for (int y = 0; y < bodyRows; ++y) {
            if (!isClear(*texture, cellX + column, cellY + y)) return false;
        }
        return true;
    };
    int left = cellWidth - 1;
    for (int column = 0; column < cellWidth; ++column) {
        if (columnEmpty(column)) continue;
        left = column > 0 ? column - 1 : 0;  // one clear column is kept left of the ink
        break;
    }
    int right = 0;
    while (right < cellWidth && columnEmpty(cellWidth - 1 - right)) ++right;

    const int markerY = cellY + cellHeight - 1;
    int markStart = -1;
    for (int column = 0; column < cellWidth; ++column) {
        if (isClear(*texture, cellX + column, markerY)) {
            markStart = column;
            break;
        }
    }
    // A clear run that reaches the cell's edge ends there.
    int markEnd = cellWidth;
    if (markStart >= 0) {
        for (int column = markStart + 1; column < cellWidth; ++column) {
            if (!isClear(*texture, cellX + column, markerY)) {
                markEnd = column;
                break;
            }
        }
    }

    Glyph g;
    // A marker row clear in columns 4 to 15 gives 16 - 4 = 12.
    g.advance = static_cast<std::int16_t>(markEnd - markStart);
    g.offset = static_cast<std::int16_t>(markStart - left);
    g.x = static_cast<std::int16_t>(cellX + left);
    g.y = static_cast<std::int16_t>(cellY);
    g.width = static_cast<std::int16_t>(cellWidth - left - right);
    g.height = static_cast<std::int16_t>(cellHeight - 1);
    g.texLeft = g.x;
    g.texTop = g.y;
    g.texRight = g.x + g.width;
    g.texBottom = g.y + g.height - 1;
    return g;
}

int Font::shiftJisGlyph(int code) {
    // Keeps the table index in range.
    if (code < kFirstShiftJis || code > kLastShiftJis) return kMissingGlyph;
    return kShiftJisGlyphs[static_cast<std::size_t>(code - kFirstShiftJis)];
}

int Font::glyphIndex(const char* text, int& length) {
    // Through unsigned char, since a plain char may be negative and would spoil the code
    // arithmetic.
    const auto lead = static_cast<unsigned char>(text[0]);
    if ((lead & kLeadByteBit) != 0) {
        const auto trail = static_cast<unsigned char>(text[1]);
        if (trail == 0) {  // a lead byte that ends the text: no character to read past it
            length = 1;
            return kMissingGlyph;
        }
        length = 2;
        // Bytes 0x82 0x60 form 0x8260, which is glyph 33.
        return shiftJisGlyph(lead * 256 + trail);
    }
    length = 1;
    // Can be negative for low control characters; glyph catches that.
    return lead - kFirstCharacter;
}

const Font::Glyph& Font::glyph(int index) const {
    if (index < 0 || index >= static_cast<int>(glyphs.size())) return glyphs.front();
    return glyphs[static_cast<std::size_t>(index)];
}

// Starts at 1, so empty text is 1 wide, and measures the whole string as one line. The length from
// glyphIndex never steps past the terminator.
int Font::textWidth(const char* text) const {
    int width = 1;
    for (const char* at = text; *at != '\0';) {
        int length = 1;
        width += glyph(glyphIndex(at, length)).advance;
        at += length;
    }
    return width;
}
