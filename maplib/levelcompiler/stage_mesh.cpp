/*
 * Cuts a mesh into batches whose pool indices can be stored as 16-bit offsets, and adds two chunk
 * helpers to the model writer. The split walks the triangles once, growing a range per attribute
 * and opening a new batch when the next triangle would make one too wide. The triangles keep their
 * full pool indices; each batch only records the bases to subtract when its display list is
 * written.
 */
#include "maplib/levelcompiler/stage_mesh.h"

#include <algorithm>
#include <limits>

namespace ambrel {

namespace {

// An empty range has lo above every index and hi at -1, so the first index replaces both, and a
// negative hi marks an attribute without indices.
constexpr std::int32_t kNoMin = std::numeric_limits<std::int32_t>::max();
// Offsets run from 0 to 65534, which leaves 0xFFFF unused by real indices.
constexpr std::int64_t kSpan = 65534;

struct Ranges {
    std::array<std::int32_t, kStageAttributes> lo;
    std::array<std::int32_t, kStageAttributes> hi;
    Ranges() { reset(); }
    void reset() {
        lo.fill(kNoMin);
        hi.fill(-1);
    }
};

// The triangle's indices of one attribute, or false when the mesh does not carry it.
bool attributeIndices(const StageMesh& mesh, std::size_t t, int a, std::array<std::int32_t, 3>& out) {
    const StageTriangle& tri = mesh.triangles[t];
    if (a == 0) {
        out = tri.position;
    } else if (a == 1) {
        out = tri.normal;
    } else if (a == 2) {
        if ((mesh.vertexFlags & 4u) == 0) return false;
        out = tri.colour;
    } else {
        const int set = a - 3;
        // A UV list shorter than the triangle list counts as absent for the triangles past its
        // end.
        if (!mesh.usesUvSet(set) || t >= mesh.uvs[set].size()) return false;
        out = mesh.uvs[set][t];
    }
    return true;
}

void closeBatch(StageMesh& batch, const Ranges& r) {
    // Indices below 65535 need no base. A range of 70000 to 70100 gets base 70000 and offsets 0 to
    // 100.
    for (int a = 0; a < kStageAttributes; ++a) batch.bases[a] = r.hi[a] < 65535 ? 0 : r.lo[a];
}

}  // namespace

std::vector<StageMesh> splitIndexBatches(const StageMesh& mesh) {
    std::vector<StageMesh> batches;
    auto open = [&] {
        StageMesh& b = batches.emplace_back();
        b.material = mesh.material;
        b.vertexFlags = mesh.vertexFlags;
    };
    // A mesh without triangles still gives one batch with its material and flags, so the result is
    // never empty.
    if (mesh.triangles.empty()) {
        open();
        return batches;
    }
    Ranges r;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        // The triangle's own range per attribute, negative indices left out.
        Ranges own;
        for (int a = 0; a < kStageAttributes; ++a) {
            std::array<std::int32_t, 3> idx;
            if (!attributeIndices(mesh, t, a, idx)) continue;
            for (std::int32_t i : idx) {
                if (i < 0) continue;
                own.lo[a] = std::min(own.lo[a], i);
                own.hi[a] = std::max(own.hi[a], i);
            }
        }
        bool fits = !batches.empty();
        for (int a = 0; fits && a < kStageAttributes; ++a) {
            if (own.hi[a] < 0) continue;
            const std::int64_t hi = std::max(r.hi[a], own.hi[a]);
            const std::int64_t lo = std::min(r.lo[a], own.lo[a]);
            // A batch spanning 10000 to 60000 can take index 70000, since the span is 60000; one
            // spanning 0 to 60000 cannot, and a new batch starts.
            if (!(hi < 65535 || hi - lo <= kSpan)) fits = false;
        }
        if (!fits) {
            // The bases depend on the final range, so they are set only when the batch is
            // complete; the last batch is closed after the loop.
            if (!batches.empty()) closeBatch(batches.back(), r);
            open();
            r.reset();
        }
        StageMesh& b = batches.back();
        b.triangles.push_back(mesh.triangles[t]);
        for (int s = 0; s < kStageUvSets; ++s) {
            if (t < mesh.uvs[s].size()) b.uvs[s].push_back(mesh.uvs[s][t]);
        }
        for (int a = 0; a < kStageAttributes; ++a) {
            if (own.hi[a] < 0) continue;
            r.lo[a] = std::min(r.lo[a], own.lo[a]);
            r.hi[a] = std::max(r.hi[a], own.hi[a]);
        }
    }
    closeBatch(batches.back(), r);
    return batches;
}

void ByteWriter::copyBaseChunk(std::uint32_t id) {
    // The padding is written even when the base has no such chunk.
    pad();
    const auto it = index_.find(id);
    if (it == index_.end()) return;
    putBytes(base_.data() + it->second.first, it->second.second);
}

void ByteWriter::putBlobChunk(std::uint32_t id, const std::vector<std::vector<std::uint8_t>>& first,
                              const std::vector<std::vector<std::uint8_t>>& second) {
    beginChunk(static_cast<std::uint16_t>(id));
    putU32(static_cast<std::uint32_t>(first.size() + second.size()));
    pad();
    for (const auto& blob : first) putBytes(blob.data(), blob.size());
    for (const auto& blob : second) putBytes(blob.data(), blob.size());
    endChunk();
}

}  // namespace ambrel
