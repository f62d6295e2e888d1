#pragma once
// Shrinking a picture to fit a box by averaging, and storing one as a PNG file (map and zone
// thumbnails, the asset index's cache, screenshots of the map view).
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"

// A copy when the image is empty or already fits; otherwise the largest size of the same aspect
// that fits, each output pixel the integer average of the source box it covers.
RgbaImage downscaleImage(const RgbaImage& image, int maxWidth, int maxHeight);
// The bytes of an 8-bit RGBA PNG file; empty for an empty image or one without all its pixels.
std::vector<std::uint8_t> encodePng(const RgbaImage& image);
// 8-bit RGBA PNG; false for an empty image or when the file cannot be written.
bool writePng(const std::string& path, const RgbaImage& image);
