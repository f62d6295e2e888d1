#pragma once
// Big-endian readers with a bounds check for the second game's data (archives, models, textures).
#include <cstddef>
#include <cstdint>
#include <span>

namespace ambrel::j3d {

// Throw hdmodels::Error "Truncated Budlet 2 data." when the value does not fit before the end.
std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t offset);
std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t offset);

}  // namespace ambrel::j3d
