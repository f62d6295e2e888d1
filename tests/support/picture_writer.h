#pragma once
// Builds uncompressed TGA and BMP files in memory from 8-bit RGBA rows listed from the top.
#include <cstdint>
#include <vector>

namespace ambrel::test {

std::vector<std::uint8_t> tgaImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);
std::vector<std::uint8_t> bmpImage(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& rgba);

}  // namespace ambrel::test
