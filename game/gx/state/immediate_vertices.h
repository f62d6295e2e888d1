#pragma once
// Console-style immediate vertices: begin a primitive, give each vertex a position followed by
// its optional normal, colour and texture coordinate, end. The finished list of fixed-layout records
// goes to the draw path, which batches it under the current GX state. Display lists fill the
// same list with decoded vertices. Main thread (or the loading-screen thread); no locks.
#include <cstdint>
#include <vector>

#include "game/gx/state/gx_enums.h"

namespace ambrel::gx {

// The 76-byte vertex record that immediate vertices and display lists produce and the GL
// buffers hold unchanged (stride 76).
struct ImmediateVertex {
    float position[3];
    float normal[3];
    float color[4];  // r, g, b, a in 0..1
    float texCoord[4][2];
    float matrixSlot;
};
static_assert(sizeof(ImmediateVertex) == 76, "the vertex layout of the GL buffers is 76 bytes");

inline constexpr int kMaxPaletteSize = 21;  // matrix slots a per-vertex-matrix draw can address

struct ImmediateInput {
    std::vector<ImmediateVertex> vertices;
    ImmediateVertex current{};
    bool open = false;     // between begin and the hand-over to the draw path
    bool pending = false;  // the current vertex has a position and is not yet in the list
    std::uint32_t primitive = kQuads;
    std::int32_t format = 0;
    // Set only by the display-list executor for the vertices it decodes.
    std::uint8_t preTransformed = 0;
    std::uint8_t perVertexMatrix = 0;
    int paletteSize = kMaxPaletteSize;
};

void beginVertices(Primitive primitive, std::int32_t format, std::uint16_t count);
void vertexPosition3f(float x, float y, float z);
void vertexNormal3f(float x, float y, float z);
void vertexColor4u8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
void vertexTexCoord2f(float s, float t);
void endVertices();

}  // namespace ambrel::gx
