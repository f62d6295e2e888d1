#pragma once
// The game font texture "bigFont.bti" in the game's font layout: 21 x 42 character cells of
// IA4 texels. Each cell's last row is its metrics row: a run of clear texels gives the pen
// advance. The glyphs are synthetic bars so that tests can state their metrics:
//   glyph 0 (space): no ink, advance cellWidth / 2;
//   any other glyph g: ink in columns 2 .. 2 + inkWidth(g) - 1 of the rows 2 .. cellHeight - 4,
//   inkWidth(g) = 3 + g % 6, and the metrics row clear from column 1 over advance(g) = inkWidth(g) + 2,
//   so the glyph's left trim is 1 and its bearing 0.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

constexpr int kBigFontColumns = 21;
constexpr int kBigFontRows = 42;
constexpr int kBigFontCell = 16;  // texels per cell side of the synthetic font

int bigFontInkWidth(int glyph);
int bigFontAdvance(int glyph, int cell = kBigFontCell);

// The .bti file (IA4, clamped) of cells `cell` texels square.
Bytes bigFontBti(int cell = kBigFontCell);

// Writes "<dataDir>/bigFont.bti" (making the folders); false when it cannot be written.
bool writeBigFont(const std::string& dataDir, int cell = kBigFontCell);

}  // namespace ambrel::test
