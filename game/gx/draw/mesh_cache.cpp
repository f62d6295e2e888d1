/*
 * Keeps decoded display lists as vertex ranges in one shared arena buffer and draws them from
 * there. An entry is found by list address, then checked against the current vertex set-up before
 * it is drawn; a mismatch drops it and runCachedMesh answers false. storeMesh appends vertices at
 * the arena's fill offset, and resetMeshCache takes that offset back to zero. The entry map and
 * the tracked memory regions are changed together, under the same list address.
 */
#include "game/gx/draw/mesh_cache.h"

#include <chrono>
#include <cstring>
#include <unordered_map>

#include "game/gx/backends/backend.h"
#include "game/gx/draw/cached_regions.h"
#include "game/gx/draw/draw_path.h"
#include "game/gx/draw/mesh_arena.h"
#include "game/gx/gl/gl_functions.h"
#include "game/gx/gl/gl_resources.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/gl/perf_counters.h"
#include "game/gx/gl/perf_hooks.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/readable_memory.h"

namespace ambrel::gl {

namespace {

constexpr GLuint64 kWaitForever = ~GLuint64{0};
constexpr GLbitfield kMapWriteUnsynchronised = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
constexpr std::uint32_t kIndexed8 = 2, kIndexed16 = 3;

std::unordered_map<std::uintptr_t, MeshCacheEntry>& entries() {
    static std::unordered_map<std::uintptr_t, MeshCacheEntry> map;
    return map;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool sameFormat(const gx::AttributeFormat& a, const gx::AttributeFormat& b) {
    return a.count == b.count && a.type == b.type && a.fraction == b.fraction;
}

// Compares the set-up recorded at capture with the current one, since the resident vertices were
// decoded under it. Base and stride matter only for attributes read through an index, so a changed
// array of any other attribute does not invalidate the mesh.
bool stillValid(const MeshCacheEntry& e, std::uint32_t length) {
    const gx::State& s = gx::context().state;
    if (e.listLength != length) return false;
    if (std::memcmp(e.descriptor, s.vertexDescriptors, sizeof e.descriptor) != 0) return false;
    for (int a = 0; a < gx::kVertexAttributes; ++a) {
        const std::uint32_t d = s.vertexDescriptors[a];
        if (d != kIndexed8 && d != kIndexed16) continue;
        if (e.arrays[a].base != gx::context().vertexArrays[a].base ||
            e.arrays[a].stride != gx::context().vertexArrays[a].stride) {
            return false;
        }
    }
    for (int f = 0; f < gx::kVertexFormats; ++f) {
        // Only formats the list used are compared: a mask of 0x05 checks formats 0 and 2 and
        // ignores changes to the rest.
        if (!(e.formatMask & (1u << f))) continue;
        for (int a = 0; a < gx::kVertexAttributes; ++a) {
            if (!sameFormat(e.formats[f][a], s.attributeFormats[f][a])) return false;
        }
    }
    return true;
}

// The open batch goes first so that draws keep their order. The immediate input fields are set for
// this mesh before the uniforms are uploaded, and put back to 0 and the full palette after the
// draw so that later immediate draws do not inherit them.
void drawResident(MeshCacheEntry& e) {
    flushBatch();
    gx::ImmediateInput& in = gx::context().immediate;
    in.preTransformed = 0;
    in.perVertexMatrix = e.perVertexMatrix;
    in.paletteSize = e.paletteSize;
    const bool timed = tickStatsEnabled();
    uploadUniforms(timed, timed ? nowMs() : 0);
    fns().glBindVertexArray(meshArena().vertexArray);
    if (e.count > 0 && shadowCaptureOpen()) {
        ShadowCaster c;
        c.primitive = GL_TRIANGLES;
        if (recordShadowCaster(c, {false, e.perVertexMatrix != 0, e.paletteSize})) {
            c.source = true;
            c.firstVertex = e.first;
            c.vertexCount = e.count;
            shadowFrame().casters.push_back(c);
        }
    }
    glDrawArrays(GL_TRIANGLES, e.first, e.count);
    fns().glBindVertexArray(0);
    ++meshCacheTotals().residentDraws;
    meshCacheTotals().residentVertices += static_cast<std::uint64_t>(e.count);
    ++drawStats().meshDraws;
    drawStats().meshVertices += static_cast<std::uint64_t>(e.count);
    ++drawStats().glDrawCalls;
    ++perfCounters().draws;
    perfCounters().vertices += static_cast<std::uint64_t>(e.count);
    in.perVertexMatrix = 0;
    in.paletteSize = gx::kMaxPaletteSize;
    e.lastUsedFrame = frameCounter();
}

// Writes into the buffer bound to GL_ARRAY_BUFFER. The unsynchronised mapping does not wait for
// the GPU, so no pending draw may still be reading the range; hence storeMesh appends, and waits
// on the reset fence first.
bool upload(std::size_t offset, const void* data, std::size_t bytes) {
    if (drawSwitches().mappedRing && fns().glMapBufferRange && fns().glUnmapBuffer) {
        void* target = fns().glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                              static_cast<GLsizeiptr>(bytes), kMapWriteUnsynchronised);
        if (target) {
            std::memcpy(target, data, bytes);
            // glUnmapBuffer can report that the contents were lost; the same bytes are then sent
            // again through glBufferSubData.
            if (fns().glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE) return true;
        }
    }
    fns().glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes), data);
    return true;
}

}  // namespace

bool meshCacheUsable() { return rendererSwitches().meshCache && capabilities().meshArenaReady; }

bool runCachedMesh(std::uintptr_t list, std::uint32_t length) {
    auto& map = entries();
    const auto it = map.find(list);
    if (it == map.end()) return false;
    if (!stillValid(it->second, length)) {
        untrackRegion(RegionOwner::kMesh, list);
        map.erase(it);
        return false;
    }
    // Tested after validation, so a stale entry is dropped even while drawing is skipped.
    if (gx::backend().skipsDraw()) return true;
    drawResident(it->second);
    return true;
}

void storeMesh(std::uintptr_t list, const MeshCacheEntry& entry, const std::vector<gx::ImmediateVertex>& vertices) {
    MeshArena& arena = meshArena();
    const std::size_t bytes = vertices.size() * sizeof(gx::ImmediateVertex);
    ++meshCacheTotals().built;
    meshCacheTotals().builtBytes += bytes;
    ++drawStats().meshesBuilt;
    drawStats().meshBytesBuilt += bytes;
    // A mesh that does not fit leaves the arena and the map unchanged, though the totals above
    // have counted it.
    if (arena.fillOffset + bytes > kMeshArenaBytes) return;
    if (arena.fence) {
        if (fns().glClientWaitSync) fns().glClientWaitSync(arena.fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitForever);
        if (fns().glDeleteSync) fns().glDeleteSync(arena.fence);
        arena.fence = nullptr;
    }
    fns().glBindBuffer(GL_ARRAY_BUFFER, arena.buffer);
    upload(arena.fillOffset, vertices.data(), bytes);
    fns().glBindBuffer(GL_ARRAY_BUFFER, streamBuffer().buffer);
    // A refreshed list gets a new range; its old vertices stay in the arena, unused, until a
    // reset.
    MeshCacheEntry& e = entries()[list];
    e = entry;
    // The division is exact, as the offset starts at 0 and grows by whole records: with 76-byte
    // records, offset 7600 is vertex 100.
    e.first = static_cast<std::int32_t>(arena.fillOffset / sizeof(gx::ImmediateVertex));
    e.count = static_cast<std::int32_t>(vertices.size());
    e.lastUsedFrame = frameCounter();
    arena.fillOffset += bytes;
    trackRegion(RegionOwner::kMesh, list, e.rangeStart, e.rangeEnd);
}

void eraseMesh(std::uintptr_t list) {
    entries().erase(list);
    untrackRegion(RegionOwner::kMesh, list);
}

std::size_t residentMeshCount() { return entries().size(); }

const MeshCacheEntry* findMesh(std::uintptr_t list) {
    const auto& map = entries();
    const auto it = map.find(list);
    return it != map.end() ? &it->second : nullptr;
}

// The entries go before the offset is rewound, since the ranges they name will be overwritten.
void resetMeshCache() {
    untrackAll(RegionOwner::kMesh);
    entries().clear();
    MeshArena& arena = meshArena();
    if (arena.fillOffset == 0) return;
    ++arena.resets;
    arena.fillOffset = 0;
    if (gx::backend().skipsDraw()) return;
    // The fence marks the end of the draws already issued from the old contents; storeMesh waits
    // on it before it writes from offset 0 again.
    if (fns().glFenceSync && fns().glDeleteSync) {
        if (arena.fence) fns().glDeleteSync(arena.fence);
        arena.fence = fns().glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
}

}  // namespace ambrel::gl
