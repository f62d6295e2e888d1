/*
 * Walks a display list command by command, reading each draw command's vertices into a scratch
 * vector and then breaking them into separate triangles. The byte count and the triangle count are
 * worked out from the header before a vertex is read, so a truncated or over-limit command is
 * refused with none of its triangles appended. That depends on the size helper matching the vertex
 * reader and the counting helper matching the emitter; change them in pairs.
 */
#include "maplib/gameformats/display_list_decoder.h"

#include "maplib/gameformats/byte_reader.h"

namespace ambrel {

namespace {

constexpr std::size_t kIndexBytes = 2;
constexpr std::size_t kCommandHeaderBytes = 3;  // command byte and u16 vertex count
constexpr int kMatrixIndexStride = 3;           // a matrix byte holds the slot times 3

// Attributes are read in stored order and must consume exactly displayListVertexSize(format)
// bytes, since the caller's bounds check covers the whole command. A matrix byte of 6 gives slot
// 2.
TriCorner readVertex(ByteReader& in, std::uint32_t format) {
    TriCorner c;
    if (format & kVtxMatrixByte) c.matrixSlot = in.readU8() / kMatrixIndexStride;
    if (format & kVtxTexMatrixByte) in.skip(1);
    c.position = in.readU16();
    c.normal = in.readU16();
    if (format & kVtxColour) c.colour = in.readU16();
    for (int k = 0; k < kTexCoordSets; ++k) {
        if (format & (1u << (kVtxTexCoordShift + k))) c.uv[static_cast<std::size_t>(k)] = in.readU16();
    }
    return c;
}

ModelTriangle tri(const TriCorner& a, const TriCorner& b, const TriCorner& c) { return ModelTriangle{{a, b, c}}; }

// Vertices that do not complete a primitive are dropped. The loops test i + 3 <= n because n - 3
// would wrap for fewer than three vertices.
void emit(std::uint8_t primitive, const std::vector<TriCorner>& v, std::vector<ModelTriangle>& out) {
    const std::size_t n = v.size();
    switch (primitive) {
        case kPrimTriangles:
            for (std::size_t i = 0; i + 3 <= n; i += 3) out.push_back(tri(v[i], v[i + 1], v[i + 2]));
            break;
        case kPrimTriangleStrip:
            // Every other triangle swaps its first two corners to keep the winding.
            for (std::size_t j = 0; j + 3 <= n; ++j) {
                out.push_back((j & 1) ? tri(v[j + 1], v[j], v[j + 2]) : tri(v[j], v[j + 1], v[j + 2]));
            }
            break;
        case kPrimTriangleFan:
            for (std::size_t j = 0; j + 3 <= n; ++j) out.push_back(tri(v[0], v[j + 1], v[j + 2]));
            break;
        case kPrimQuads:
            for (std::size_t q = 0; q + 4 <= n; q += 4) {
                // Splits the quad along the diagonal from its first to its third corner, keeping
                // the winding of both halves.
                out.push_back(tri(v[q], v[q + 1], v[q + 2]));
                out.push_back(tri(v[q], v[q + 2], v[q + 3]));
            }
            break;
        default:
            break;
    }
}

}  // namespace

std::size_t displayListVertexSize(std::uint32_t format) {
    std::size_t size = 2 * kIndexBytes;  // position and normal
    if (format & kVtxMatrixByte) size += 1;
    if (format & kVtxTexMatrixByte) size += 1;
    if (format & kVtxColour) size += kIndexBytes;
    for (int k = 0; k < kTexCoordSets; ++k) {
        if (format & (1u << (kVtxTexCoordShift + k))) size += kIndexBytes;
    }
    return size;
}

std::size_t primitiveTriangles(std::uint8_t primitive, std::size_t n) {
    switch (primitive & kPrimitiveMask) {
        case kPrimTriangles:
            return n / 3;
        case kPrimTriangleStrip:
        case kPrimTriangleFan:
            return n >= 3 ? n - 2 : 0;
        case kPrimQuads:
            // Divides first so that a partial quad counts for nothing: 7 vertices give 1 * 2 = 2
            // triangles, where 7 * 2 / 4 would give 3.
            return n / 4 * 2;
        default:
            return 0;
    }
}

bool decodeDisplayList(const std::uint8_t* bytes, std::size_t length, std::uint32_t vertexFormat,
                       std::vector<ModelTriangle>& triangles, std::size_t maxTriangles, bool* overLimit) {
    if (overLimit) *overLimit = false;
    // A null pointer is treated as an empty list, which decodes successfully to no triangles.
    ByteReader in(bytes, bytes ? length : 0);
    const std::size_t vertexSize = displayListVertexSize(vertexFormat);
    std::vector<TriCorner> vertices;
    while (in.left() > 0) {
        const std::uint8_t command = in.readU8();
        if (command == kListEnd) return true;
        if (in.left() < kCommandHeaderBytes - 1) return false;
        const std::size_t count = in.readU16();
        if (count * vertexSize > in.left()) return false;
        const std::uint8_t primitive = command & kPrimitiveMask;
        const std::size_t made = primitiveTriangles(primitive, count);
        // Lines, points, unknown commands and primitives with too few vertices make no triangles,
        // but their vertex bytes must be stepped over to reach the next command.
        if (made == 0) {
            in.skip(count * vertexSize);
            continue;
        }
        // The first test keeps maxTriangles - made from wrapping. With a limit of 10, 9 triangles
        // present and 2 to add, 9 > 8 refuses the command.
        if (made > maxTriangles || triangles.size() > maxTriangles - made) {
            if (overLimit) *overLimit = true;
            return false;
        }
        vertices.clear();
        for (std::size_t i = 0; i < count; ++i) vertices.push_back(readVertex(in, vertexFormat));
        emit(primitive, vertices, triangles);
    }
    return true;
}

}  // namespace ambrel
