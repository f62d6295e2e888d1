/*
 * Draws a synthetic console font: a grid of cells, each with a white bar whose width follows from
 * the cell number, stored as tiled 16-bit texels and wrapped as a BTI file. Texels outside the
 * bars stay zero.
 */
#include "tests/support/console_font_writer.h"

#include "tests/support/texture_writer.h"

namespace ambrel::test {

namespace {
constexpr int kRgb5a3 = 5;  // console format number
constexpr int kCell = 8;
constexpr int kTile = 4;
constexpr std::uint16_t kOpaqueWhite = 0xFFFF;
constexpr int kBarWidths = 6;
}  // namespace

std::vector<std::uint8_t> consoleFontBti() {
    Bytes texels(consoleTexelBytes(kRgb5a3, kConsoleFontWidth, kConsoleFontHeight), 0);
    for (int cell = 0; cell < (kConsoleFontWidth / kCell) * (kConsoleFontHeight / kCell); ++cell) {
        // Cells run row by row, 16 to a row: cell 17 starts at (8, 8) and its bar is 17 % 6 + 1 =
        // 6 wide.
        const int x0 = (cell % (kConsoleFontWidth / kCell)) * kCell;
        const int y0 = (cell / (kConsoleFontWidth / kCell)) * kCell;
        const int barWidth = cell % kBarWidths + 1;
        // Rows 0 and 7 stay blank, and the widest bar ends at column 6, so bars of neighbouring
        // cells never touch.
        for (int y = 1; y < kCell - 1; ++y) {
            for (int x = 1; x <= barWidth; ++x) {
                // The texel index is doubled because a texel takes two bytes, high byte first.
                const std::size_t at = 2 * tiledTexel(x0 + x, y0 + y, kConsoleFontWidth, kTile, kTile);
                texels[at] = static_cast<std::uint8_t>(kOpaqueWhite >> 8);
                texels[at + 1] = static_cast<std::uint8_t>(kOpaqueWhite);
            }
        }
    }
    return btiFile(BtiHeader{kRgb5a3, kConsoleFontWidth, kConsoleFontHeight, 0, 0, 32}, texels);
}

}  // namespace ambrel::test
