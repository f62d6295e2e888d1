#pragma once
// The resident mesh cache: display lists that contain only triangle-class draws are captured once
// in model space into the mesh arena; a later run of the same list (same address and length)
// under the same vertex set-up draws the resident mesh with one glDrawArrays instead of decoding
// it again. The key covers the descriptor, the formats used and the arrays' bases and strides,
// not the contents of the list or the arrays. Main (render) thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/gx/state/gx_state.h"
#include "game/gx/state/immediate_vertices.h"

namespace ambrel::gl {

struct ArrayRecord {
    const std::uint8_t* base = nullptr;
    std::uint8_t stride = 0;
    std::uintptr_t readableEnd = 0;
};

struct MeshCacheEntry {
    std::uint32_t listLength = 0;
    std::int32_t first = 0;  // first vertex in the arena
    std::int32_t count = 0;
    std::uint8_t perVertexMatrix = 0;             // the descriptor has a position-matrix index
    std::int32_t paletteSize = 0;                 // largest captured matrix slot / 3, plus 1
    std::uintptr_t rangeStart = 0, rangeEnd = 0;  // memory the list and its array elements cover
    std::uint32_t descriptor[gx::kVertexAttributes] = {};
    std::uint8_t formatMask = 0;  // vertex formats used
    gx::AttributeFormat formats[gx::kVertexFormats][gx::kVertexAttributes];
    ArrayRecord arrays[gx::kVertexAttributes];
    std::uint64_t lastUsedFrame = 0;
};

// Running totals since start.
struct MeshCacheTotals {
    std::uint64_t residentDraws = 0;
    std::uint64_t residentVertices = 0;
    std::uint64_t built = 0;
    std::uint64_t builtBytes = 0;
    double buildMs = 0;
};
MeshCacheTotals& meshCacheTotals();

// BUDLET_MESH_CACHE is on and the arena exists.
bool meshCacheUsable();
// A valid entry of `list` draws the resident mesh (or counts a skipped draw) and answers true; an
// invalid one is removed.
bool runCachedMesh(std::uintptr_t list, std::uint32_t length);
// Appends the captured vertices to the arena and stores (or refreshes) the entry.
void storeMesh(std::uintptr_t list, const MeshCacheEntry& entry, const std::vector<gx::ImmediateVertex>& vertices);
void eraseMesh(std::uintptr_t list);
std::size_t residentMeshCount();
const MeshCacheEntry* findMesh(std::uintptr_t list);

}  // namespace ambrel::gl
