#pragma once
// Two small memory helpers the game code uses on its records and bit arrays.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ambrel::mem {

inline void zeroFill(void* record, std::size_t length) { std::memset(record, 0, length); }

// Clears bit (n and 7) of byte (n >> 3).
inline void clearBit(std::uint8_t* bytes, int n) { bytes[n >> 3] &= std::uint8_t(~(1u << (n & 7))); }

}  // namespace ambrel::mem
