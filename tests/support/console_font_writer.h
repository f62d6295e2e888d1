#pragma once
// The console font "consFont.bti" in the layout the system's console font reads: 16 x 8 cells of
// 8 x 8 RGB5A3 texels, in which cell n shows a bar n % 6 + 1 texels wide.
#include <cstdint>
#include <vector>

namespace ambrel::test {

constexpr int kConsoleFontWidth = 128;
constexpr int kConsoleFontHeight = 64;

std::vector<std::uint8_t> consoleFontBti();

}  // namespace ambrel::test
