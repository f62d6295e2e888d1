#pragma once
// The Yaz0 scheme the second game compresses its archives with: groups of a flag byte and up to
// eight literals or back-references.
#include <cstdint>
#include <span>
#include <vector>

namespace ambrel::j3d {

// The expanded stream; a copy of the input when it is no Yaz0 stream. Throws hdmodels::Error
// "Truncated Yaz0 data." or "Bad Yaz0 back-reference.".
std::vector<std::uint8_t> decompressYaz0(std::span<const std::uint8_t> bytes);

}  // namespace ambrel::j3d
