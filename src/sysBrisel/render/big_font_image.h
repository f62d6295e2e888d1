#pragma once
// The big font's image, carried by the program: 21 x 42 cells of 24 x 24 IA4 texels, in
// the console's 8 x 4 tiles. Cell n holds the character 0x20 + n; the printable ASCII
// characters have glyphs, the other cells are empty. A glyph cell's last row is its metrics row:
// its run of clear texels, from the clear column left of the ink over the ink and one dot, is the
// pen advance.
#include <cstdint>

namespace ambrel::big_font {

constexpr int kWidth = 504;
constexpr int kHeight = 1008;
constexpr int kRows = 42;
constexpr int kByteSize = kWidth * kHeight;  // one IA4 byte per texel
constexpr char kFirstCharacter = ' ';

// Draws the image into kByteSize bytes.
void drawImage(std::uint8_t* texels);

// The 5 x 7 dot glyphs the image is drawn from: row 0..6 of a printable ASCII character, bit 4
// the leftmost dot. False for other characters and rows.
constexpr int kDotColumns = 5;
constexpr int kDotRows = 7;
bool dotRow(char character, int row, std::uint8_t& bits);

}  // namespace ambrel::big_font
