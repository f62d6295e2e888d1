#pragma once
// The collision grid over the horizontal plane: for every cell, the triangles that something
// in or near the cell may touch. Cells with equal triangle lists share one group.
#include <cstdint>

struct CollTriangle;

struct CollGroup {
    std::int16_t triCount = 0;
    CollTriangle** tris = nullptr;  // in triangle-array order
    // Only groups read from a model file carry these.
    std::uint16_t extraByteCount = 0;
    std::uint8_t* extra = nullptr;
};
