#pragma once
// CPU decoders of the block-compressed texture formats BC1, BC2, BC3 (S3TC) and BC7 (BPTC), for
// replacement textures whose compressed data the GPU cannot take. Each call turns one 4x4 block
// into RGBA8 pixels (bytes red, green, blue, alpha): four rows of 16 bytes, row r starting at
// dest + r * pitch. Pure functions, no allocation; image edges are the caller's business.
#include <cstddef>
#include <cstdint>

namespace ambrel::gl {

inline constexpr std::size_t kBc1BlockBytes = 8;
inline constexpr std::size_t kBc2BlockBytes = 16;
inline constexpr std::size_t kBc3BlockBytes = 16;
inline constexpr std::size_t kBc7BlockBytes = 16;
inline constexpr int kBlockEdge = 4;  // pixels per block side

// BC7 interpolation weights (out of 64) of the 2-, 3- and 4-bit indices.
inline constexpr std::uint8_t kBc7Weights2[4] = {0, 21, 43, 64};
inline constexpr std::uint8_t kBc7Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
inline constexpr std::uint8_t kBc7Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// The 8-byte colour block shared by BC1, BC2 and BC3: two RGB565 endpoints and 2-bit indices.
// forceFourColour selects the four-colour palette whatever the endpoint order (BC2 and BC3).
void decodeColorBlock(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch, bool forceFourColour);

void decodeBc1Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch);
void decodeBc2Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch);
void decodeBc3Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch);
// All eight modes; a block without a valid mode decodes to transparent black.
void decodeBc7Block(const std::uint8_t* block, std::uint8_t* dest, std::size_t pitch);

}  // namespace ambrel::gl
