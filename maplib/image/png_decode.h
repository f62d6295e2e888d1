#pragma once
// Texture files of imported meshes: PNG only (the map maker's decoder has no other format), to
// RGBA8. The path is UTF-8 and read through the platform layer.
#include <string>

#include "maplib/gameformats/rgba_image.h"

// False, with `image` untouched, when the file is missing or is not a readable PNG.
bool decodePngFile(const std::string& path, RgbaImage& image);
