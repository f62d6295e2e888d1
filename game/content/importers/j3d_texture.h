#pragma once
// The second game's tiled console textures (intensity, RGB565, RGB5A3, RGBA8 and block-compressed)
// decoded to plain RGBA8 texels; only the first image level.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/content/importers/ahm_file.h"

namespace ambrel::j3d {

// Throws hdmodels::Error "Unsupported Budlet 2 texture format <id>." before reading anything, and
// "Truncated Budlet 2 texture." when the image's blocks do not fit the bytes (checked before the
// texels are allocated).
AhmTexture decodeTexture(std::span<const std::uint8_t> bytes, std::size_t dataPosition, int format, std::uint32_t width,
                         std::uint32_t height);
// From the 32-byte texture header at `header`; "Truncated Budlet 2 data." when it does not fit.
AhmTexture decodeTextureAt(std::span<const std::uint8_t> bytes, std::size_t header);
// Widening of the console's colour fields to 8 bits.
std::uint8_t widen5(unsigned v);
std::uint8_t widen6(unsigned v);
std::uint8_t widen3(unsigned v);

}  // namespace ambrel::j3d
