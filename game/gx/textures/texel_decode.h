#pragma once
// Conversion of the console's tiled texel formats to RGBA8. Images are stored tile by tile, tiles
// left to right then top to bottom, texels inside a tile row by row; texels of partial tiles beyond
// the right or bottom edge are skipped. Pure functions, no GL.
#include <cstddef>
#include <cstdint>

namespace ambrel::gx {

// Console texture format numbers.
enum TexelFormat : std::uint32_t {
    kFormatI4 = 0,
    kFormatI8 = 1,
    kFormatIA4 = 2,
    kFormatIA8 = 3,
    kFormatRGB565 = 4,
    kFormatRGB5A3 = 5,
    kFormatRGBA8 = 6,
    kFormatC4 = 8,
    kFormatC8 = 9,
    kFormatC14X2 = 10,
    kFormatCMPR = 14,
    kFormatZ8 = 17,
    kFormatZ16 = 19,
    kFormatZ24X8 = 22,
};

// Palette formats of the console's colour look-up tables (16-bit big-endian entries).
enum PaletteFormat : std::uint32_t { kPaletteIA8 = 0, kPaletteRGB565 = 1, kPaletteRGB5A3 = 2 };

// Bytes the image occupies in its format, 0 for formats without a size.
std::size_t encodedSize(std::uint32_t format, std::uint32_t width, std::uint32_t height);

bool isColourIndexed(std::uint32_t format);
bool isDepthFormat(std::uint32_t format);
// Formats that decodeTexels converts (the direct colour formats and CMPR).
bool isDecodable(std::uint32_t format);

// Writes width x height RGBA8 texels (row by row, top first) into `rgba`; `texels` holds at least
// encodedSize bytes. Formats that are not decodable leave `rgba` untouched and return false.
bool decodeTexels(std::uint32_t format, const std::uint8_t* texels, std::uint32_t width, std::uint32_t height,
                  std::uint8_t* rgba);

// Colour-indexed images: each texel takes palette entry `index` (32-bit RGBA, lowest byte red)
// when the index is inside the palette; other texels are left as they are.
bool decodeIndexed(std::uint32_t format, const std::uint8_t* texels, std::uint32_t width, std::uint32_t height,
                   const std::uint32_t* palette, std::size_t entries, std::uint8_t* rgba);

// One colour look-up table entry (big-endian 16 bits) as 32-bit RGBA, lowest byte red.
std::uint32_t paletteEntryToRgba(std::uint32_t paletteFormat, std::uint16_t entry);

}  // namespace ambrel::gx
