#pragma once
// Texture files of imported meshes: PNG only (the map maker's decoder has no other format), to
// RGBA8. The path is UTF-8 and read through the platform layer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/gameformats/rgba_image.h"

// False, with `image` untouched, when the file is missing or is not a readable PNG.
bool decodePngFile(const std::string& path, RgbaImage& image);

// False for a PNG whose header chunk (IHDR, its size and pixel format) fails its CRC: the decoder
// does not check it, and a damaged header gives a picture of the wrong size or kind. True for
// anything else, other formats included.
bool pngHeaderIntact(const std::uint8_t* bytes, std::size_t length);
