/*
 * Builds immediate vertices in the current context and hands the finished batch to the backend. A
 * position call starts a vertex in the current record, attribute calls fill it, and the next
 * position stores it in the list. Begin has to come first, since positions are ignored while no
 * primitive is open.
 */
#include "game/gx/state/immediate_vertices.h"

#include "game/gx/backends/backend.h"
#include "game/gx/state/colour_bytes.h"
#include "game/gx/state/gx_context.h"

namespace ambrel::gx {

void beginVertices(Primitive primitive, std::int32_t format, std::uint16_t count) {
    ImmediateInput& in = gx::context().immediate;
    if (in.open) endVertices();  // a forgotten end still draws
    in.format = format;
    in.primitive = primitive;
    in.vertices.clear();
    if (in.vertices.capacity() < count) in.vertices.reserve(count);
    in.open = true;
    in.pending = false;
    in.preTransformed = 0;
    in.perVertexMatrix = 0;
    ImmediateVertex& v = in.current;
    v.normal[0] = 0;
    v.normal[1] = 0;
    v.normal[2] = 1;
    for (float& c : v.color) c = 1;
    for (auto& tc : v.texCoord) tc[0] = tc[1] = 0;
    v.matrixSlot = 0;
}

void vertexPosition3f(float x, float y, float z) {
    ImmediateInput& in = gx::context().immediate;
    if (!in.open) return;
    // The record is not reset after the push, so an attribute not given again keeps the previous
    // vertex's value.
    if (in.pending) in.vertices.push_back(in.current);
    in.pending = true;
    in.current.position[0] = x;
    in.current.position[1] = y;
    in.current.position[2] = z;
}

void vertexNormal3f(float x, float y, float z) {
    float* n = gx::context().immediate.current.normal;
    n[0] = x;
    n[1] = y;
    n[2] = z;
}

void vertexColor4u8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    float* c = gx::context().immediate.current.color;
    c[0] = unitOfByte(r);
    c[1] = unitOfByte(g);
    c[2] = unitOfByte(b);
    c[3] = unitOfByte(a);
}

void vertexTexCoord2f(float s, float t) {
    gx::context().immediate.current.texCoord[0][0] = s;
    gx::context().immediate.current.texCoord[0][1] = t;
}

// The last vertex is still pending here, as no later position has pushed it.
void endVertices() { backend().submitBatch(context().immediate); }

}  // namespace ambrel::gx
