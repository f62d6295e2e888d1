#pragma once
// Decoding of the console's tiled texture formats into RGBA8 pictures: stand-alone BTI files and the
// textures stored inside models. The texel conversions are those of the game's graphics layer, so
// the tools show a texture as the game draws it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/gameformats/model.h"
#include "maplib/gameformats/rgba_image.h"

namespace ambrel {

// Console texture format codes (the BTI header's first byte).
enum BtiFormat : std::uint32_t {
    kBtiI4 = 0,
    kBtiI8 = 1,
    kBtiIA4 = 2,
    kBtiIA8 = 3,
    kBtiRGB565 = 4,
    kBtiRGB5A3 = 5,
    kBtiRGBA8 = 6,
    kBtiC4 = 8,
    kBtiC8 = 9,
    kBtiC14X2 = 10,
    kBtiCMPR = 14,
    kBtiZ8 = 17,  // a depth format: sized, never decoded
};

inline constexpr std::size_t kBtiHeaderBytes = 32;
inline constexpr std::uint32_t kModTextureFormats = 9;  // model format indices 0..8; 8 has no decoder

// The console format a model texture format index stands for (index 0..8).
std::uint32_t modTextureBtiFormat(std::uint32_t formatIndex);

// Decodes a BTI held in memory into `image`. Refused before anything is written when the header,
// the format or the data the size needs are missing.
bool btiDecode(const std::uint8_t* bytes, std::size_t size, RgbaImage& image);
// As btiDecode, but `image` is replaced only on success with a non-empty picture.
bool decodeBti(const std::uint8_t* bytes, std::size_t size, RgbaImage& image);
// The pixels of a model texture: format index 0..7, width and height 1..65535.
bool decodeModTexture(std::uint32_t formatIndex, std::uint32_t width, std::uint32_t height, const std::uint8_t* data,
                      std::size_t length, RgbaImage& image);
// A model texture's picture, empty when it cannot be decoded.
RgbaImage decodeTexture(const ModelTexture& texture);
// Reads a whole BTI file and decodes it (btiDecode); false when it cannot be opened.
bool btiDecodeFile(const std::string& path, RgbaImage& image);
// Bytes of a model texture's pixel data, tile-rounded; 0 outside 1..1024 or for an index above 8.
std::uint64_t modTextureDataSize(std::uint32_t formatIndex, std::uint32_t width, std::uint32_t height);

}  // namespace ambrel

// Reads a whole BTI file and decodes it (ambrel::decodeBti); false when it cannot be opened.
bool loadBtiFile(const std::string& path, RgbaImage& image);
