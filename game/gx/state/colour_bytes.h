#pragma once
// A colour channel's byte as the 0..1 float the draw path takes, b / 255: each quotient worked out
// once, correctly rounded as the division gives it at run time (the ticks round to nearest), so
// that a vertex's colour costs no division.
#include <array>
#include <cstdint>

namespace ambrel::gx {

inline constexpr std::array<float, 256> kUnitOfByte = [] {
    std::array<float, 256> table{};
    for (int b = 0; b < 256; ++b) table[std::size_t(b)] = float(b) / 255.0f;
    return table;
}();

inline float unitOfByte(std::uint8_t b) { return kUnitOfByte[b]; }

}  // namespace ambrel::gx
