#pragma once
// Writers of texel data in the console's tiled texture formats: tiles left to right then top to
// bottom, texels inside a tile row by row, partial tiles padded with zeros. Texel values are
// given in each format's own packing, so tests state the bytes they expect the decoder to read.
#include <cstdint>
#include <functional>
#include <vector>

namespace ambrel::test {

using Bytes = std::vector<std::uint8_t>;

// Format numbers: 0 I4, 1 I8, 2 IA4, 3 IA8, 4 RGB565, 5 RGB5A3, 6 RGBA8, 8 C4, 9 C8, 10 C14X2.
// `value(x, y)`: 4 bits for I4 and C4; 8 bits for I8, IA4 (alpha high nibble) and C8; 16 bits for
// IA8 (alpha << 8 | intensity), RGB565, RGB5A3 and C14X2; 0xAARRGGBB for RGBA8.
Bytes gxTexels(int format, int width, int height, const std::function<std::uint32_t(int x, int y)>& value);

// One 4 x 4 block of the block-compressed format (14): two RGB565 colours and a 2-bit palette
// index per texel, row by row.
struct CmprBlock {
    std::uint16_t c0 = 0, c1 = 0;
    std::uint8_t index[16] = {};
};
// `block(bx, by)` covers texels 4 bx .. 4 bx + 3 and 4 by .. 4 by + 3.
Bytes cmprTexels(int width, int height, const std::function<CmprBlock(int bx, int by)>& block);

// A colour look-up table: 16-bit entries, big-endian.
Bytes paletteEntries(const std::vector<std::uint16_t>& entries);

}  // namespace ambrel::test
