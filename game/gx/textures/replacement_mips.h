#pragma once
// The CPU's part in uploading a replacement texture: block data (BC1, BC2, BC3, BC7) decoded to
// RGBA, the next mip level averaged from an RGBA level (in linear light for sRGB formats), and a
// generated RGBA level encoded back into the texture's own block format. Pure functions; they
// report failure only through their results.
#include <cstdint>
#include <optional>
#include <vector>

namespace ambrel::texpack {

// 0x8C4D, 0x8C4E, 0x8C4F and 0x8E8D: block formats whose texels are sRGB-encoded.
bool isSrgbBlockFormat(std::uint32_t internalFormat);
// 8 or 16 for the eight block formats; 0 for anything else.
std::uint32_t blockBytesOf(std::uint32_t internalFormat);

// True: `out` holds width x height x 4 bytes of RGBA. False (an unknown format, a size of 0, or
// fewer block bytes than the size needs) leaves `out` untouched.
bool decodeBlocksToRgba(std::uint32_t internalFormat, std::uint32_t width, std::uint32_t height,
                        const std::vector<std::uint8_t>& blocks, std::vector<std::uint8_t>& out);

// The next level of an RGBA image, max(1, w >> 1) x max(1, h >> 1), each texel the rounded mean of
// the source texels it covers; with srgb the colour channels are averaged in linear light.
std::vector<std::uint8_t> downsampleRgba(const std::vector<std::uint8_t>& source, int width, int height,
                                         bool srgb = false);

// The ceil(w / 4) x ceil(h / 4) blocks of `internalFormat` for an RGBA level; nothing for a format
// that is not a block format. Values are encoded as stored, sRGB or not.
std::optional<std::vector<std::uint8_t>> encodeRgbaToBlocks(std::uint32_t internalFormat, std::uint32_t width,
                                                            std::uint32_t height,
                                                            const std::vector<std::uint8_t>& rgba);

}  // namespace ambrel::texpack
