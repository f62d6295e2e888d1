#pragma once
// A fast single-mode BC7 (BPTC) encoder for replacement textures stored compressed: every block is
// written in mode 6 (one subset, RGBA endpoints of 7 bits plus a p-bit each, 4-bit indices), fitted
// along the principal axis of the block's colours. No mode search and no partitions: speed over
// quality.
#include <cstdint>

namespace ambrel::gl {

// pixels: the 4x4 block as 16 RGBA pixels of 4 bytes in row order (pixel i at column i % 4, row
// i / 4); out receives the 16-byte block. No state, no allocation, no failure.
void encodeBc7Block(const std::uint8_t* pixels, std::uint8_t* out);

}  // namespace ambrel::gl
