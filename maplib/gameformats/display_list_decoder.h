#pragma once
// Decoding of a model's display lists into indexed triangles. The command bytes and the way each
// primitive becomes triangles are the console's, the same the game's graphics layer plays.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "maplib/gameformats/model.h"

namespace ambrel {

// Draw commands: the primitive is the command byte with its low three bits (the vertex format
// slot) cleared.
enum DisplayListPrimitive : std::uint8_t {
    kPrimQuads = 0x80,
    kPrimTriangles = 0x90,
    kPrimTriangleStrip = 0x98,
    kPrimTriangleFan = 0xA0,
    kPrimLines = 0xA8,
    kPrimLineStrip = 0xB0,
    kPrimPoints = 0xB8,
};
inline constexpr std::uint8_t kPrimitiveMask = 0xF8;
inline constexpr std::uint8_t kListEnd = 0x00;

// Vertex-format bits of a mesh: which attributes each vertex of its lists carries.
inline constexpr std::uint32_t kVtxMatrixByte = 1u << 0;     // position-matrix index (slot x 3)
inline constexpr std::uint32_t kVtxTexMatrixByte = 1u << 1;  // texture-matrix index, skipped
inline constexpr std::uint32_t kVtxColour = 1u << 2;
inline constexpr int kVtxTexCoordShift = 3;  // bits 3..10: texture-coordinate sets 0..7
inline constexpr std::uint32_t kVtxNoNormals = 1u << 16;

// Bytes one vertex takes in a list of the given vertex format.
std::size_t displayListVertexSize(std::uint32_t vertexFormat);

// Triangles that `count` vertices of `primitive` make.
std::size_t primitiveTriangles(std::uint8_t primitive, std::size_t count);

// Decodes one display list and appends its triangles. False when a command's vertices do not fit
// (triangles appended before stay), or when the list would take `triangles` beyond `maxTriangles`
// (then `overLimit` is set and the command's triangles are not appended).
bool decodeDisplayList(const std::uint8_t* bytes, std::size_t length, std::uint32_t vertexFormat,
                       std::vector<ModelTriangle>& triangles,
                       std::size_t maxTriangles = std::numeric_limits<std::size_t>::max(), bool* overLimit = nullptr);

}  // namespace ambrel
