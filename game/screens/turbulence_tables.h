#pragma once
// The six built-in turbulence tables of the particle system: 32 x 32 entries of smooth noise,
// each entry three 5-bit fields (bits 10-14 x, bits 5-9 y, bits 0-4 z).
#include <cstdint>

namespace zen {

inline constexpr int kTurbulenceSide = 32;
inline constexpr int kTurbulenceTableCount = 6;

// Table `index` (0..5), kTurbulenceSide x kTurbulenceSide entries, made on first use.
const std::uint16_t* turbulenceTable(int index);

}  // namespace zen
