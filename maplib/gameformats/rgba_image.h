#pragma once
// The tools' picture: four bytes per pixel (R, G, B, A), rows from the top with no gap between
// them. An image whose width or height is 0 or less is empty.
#include <cstdint>
#include <vector>

struct RgbaImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
};
