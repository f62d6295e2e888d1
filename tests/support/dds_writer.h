#pragma once
// Writes DDS texture files for texture-pack tests: the 128-byte header (magic, size, mip-map
// count, FourCC), the 20-byte DX10 extension when the FourCC is "DX10", then the level data given.
// Only the fields the game reads are set; everything else stays 0.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct DdsFile {
    std::uint32_t width = 4, height = 4;
    std::uint32_t mipCount = 1;
    std::string fourCc = "DXT1";     // four characters; "" writes none
    std::uint32_t dxgiFormat = 0;    // written after a "DX10" FourCC
    std::vector<std::uint8_t> data;  // the levels, back to back
};

std::vector<std::uint8_t> ddsBytes(const DdsFile& file);
bool writeDds(const std::string& path, const DdsFile& file);

// `levels` whole levels of `blockBytes`-byte blocks (4 bytes a texel when 0) of a width x height
// image, every byte `fill`.
std::vector<std::uint8_t> ddsLevels(std::uint32_t width, std::uint32_t height, std::uint32_t blockBytes, int levels,
                                    std::uint8_t fill);

}  // namespace ambrel::test
