#pragma once
// Builds a PNG file in memory: 8-bit RGBA, no filtering, zlib stored blocks.
#include <cstdint>
#include <vector>

namespace ambrel::test {

std::vector<std::uint8_t> pngImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);
// An RGB (no alpha) image, to see a decoder add the alpha.
std::vector<std::uint8_t> pngImageRgb(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgb);

}  // namespace ambrel::test
