/*
 * Serialises the compiled stage as a sequence of chunks and prepares two of their inputs, the
 * collision grid and the batch display lists. writeStageModel takes finished parts, copies or
 * extends the base model's materials, and writes pools, batches, the joint, collision and grid in
 * a fixed order. The chunks refer to each other by position: the joint names batches, batches and
 * collision triangles name pool entries, and the grid names collision triangles. Reordering one of
 * those lists therefore means rebuilding whatever counts into it.
 */
#include "maplib/levelcompiler/stage_model.h"

#include <algorithm>
#include <cmath>

#include "maplib/levelcompiler/level_compiler.h"
#include "maplib/levelcompiler/terrain_geometry.h"

namespace ambrel {

namespace {

constexpr std::size_t kMaxGroupTriangles = 21845;  // 3 x 21,845 corners fill a 16-bit count
// Keeps the corner coordinates finite and small enough to be turned into whole cell numbers.
constexpr float kClampCoordinate = 1e9f;

// High byte first, like the other words of the model.
void putWord(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Measured in the grid's own float corners, as the game reads them; a float of 2^23 or more is a
// whole number already.
double cellsAlong(float lo, float hi) {
    constexpr float kWholeFloats = 8388608.0f;  // 2^23
    // An extent of 200 units gives 3.125, rounded up to 4 cells. NaN and huge results pass through
    // unchanged for the caller to refuse.
    const float cells = (hi - lo) / kCollisionCellSize;
    return std::fabs(cells) < kWholeFloats ? std::ceil(cells) : cells;
}

float clampCoordinate(float v) { return std::clamp(v, -kClampCoordinate, kClampCoordinate); }

// First and last cell of a triangle's extent widened by one cell, clipped to the grid.
void cellRange(float lo, float hi, float gridMin, std::uint32_t cells, std::int64_t& first, std::int64_t& last) {
    // With the grid starting at 0, an extent of 130 to 200 lies in cells 2 to 3 and is widened to
    // 1 to 4. The clipping then keeps the range inside the grid.
    first = std::max<std::int64_t>(0, static_cast<std::int64_t>((lo - gridMin) / kCollisionCellSize) - 1);
    last = std::min<std::int64_t>(static_cast<std::int64_t>(cells) - 1,
                                  static_cast<std::int64_t>((hi - gridMin) / kCollisionCellSize) + 1);
}

// Nothing was added to the base materials: they travel as they are, the texture attributes with
// their 16-bit field at byte 4 cleared.
void copyBaseMaterials(ByteWriter& w) {
    w.copyBaseChunk(0x0020);
    // Padding first makes attrs the exact place where the copied chunk begins.
    w.pad();
    const std::size_t attrs = w.bytes.size();
    w.copyBaseChunk(0x0022);
    // When the base has no such chunk nothing was appended, and this test skips the patch.
    if (w.bytes.size() >= attrs + 12) {
        const std::uint32_t count = loadU32(&w.bytes[attrs + 8]);
        // The entries are 12 bytes each and start 32 bytes into the chunk, so entry 2 lies at
        // attrs + 56 and its bytes 60 and 61 are cleared. The 64-bit counter keeps a large stored
        // count from wrapping the offset, and the loop stops where the written bytes end.
        for (std::uint64_t e = 0; e < count; ++e) {
            const std::uint64_t at = attrs + 32 + 12 * e;
            if (at + 12 > w.bytes.size()) break;
            w.bytes[at + 4] = 0;
            w.bytes[at + 5] = 0;
        }
    }
    w.copyBaseChunk(0x0030);
}

// Writes base entries before added ones in every list, so the base entries keep their numbers and
// the added ones continue after them.
void writeMaterialBlobs(ByteWriter& w, const Model& base, const StageMaterialTables& t) {
    std::vector<std::vector<std::uint8_t>> textures, attrs, tevs, materials;
    for (const ModelTexture& tex : base.textures) textures.push_back(tex.raw);
    for (const ModelTexAttr& a : base.texAttrs) {
        // The base model is read-only here, so the field is cleared in a copy.
        std::vector<std::uint8_t> raw = a.raw;
        if (raw.size() >= 6) raw[4] = raw[5] = 0;
        attrs.push_back(std::move(raw));
    }
    w.putBlobChunk(0x0020, textures, t.textures);
    w.putBlobChunk(0x0022, attrs, t.texAttrs);
    w.beginChunk(0x0030);
    // The counts come as materials then tevs, but the data below follows the other way round, tevs
    // first.
    w.putU32(static_cast<std::uint32_t>(base.materials.size() + t.materials.size()));
    w.putU32(static_cast<std::uint32_t>(base.tevInfos.size() + t.tevs.size()));
    w.pad();
    for (const auto& tev : base.tevInfos) w.putBytes(tev.data(), tev.size());
    for (const auto& tev : t.tevs) w.putBytes(tev.data(), tev.size());
    for (const ModelMaterial& m : base.materials) w.putBytes(m.raw.data(), m.raw.size());
    for (const auto& m : t.materials) w.putBytes(m.data(), m.size());
    w.endChunk();
}

}  // namespace

// Runs the same walk twice, first to count and then to store. On failure the grid may already hold
// new bounds and cell counts, so it must not be used.
bool buildCollisionGrid(const std::vector<StageTriangle>& triangles, const std::vector<Vec3>& positions, Vec3 boxMin,
                        Vec3 boxMax, CollisionGrid& grid) {
    // A box from 0 to 640 becomes -64 to 704, which is 12 cells along that axis.
    grid.min = {boxMin.x - kCollisionCellSize, boxMin.y - kCollisionCellSize, boxMin.z - kCollisionCellSize};
    grid.max = {boxMax.x + kCollisionCellSize, boxMax.y + kCollisionCellSize, boxMax.z + kCollisionCellSize};
    const double cx = cellsAlong(grid.min.x, grid.max.x);
    const double cz = cellsAlong(grid.min.z, grid.max.z);
    // Tested in doubles before the casts below, so an oversized product cannot wrap; the negated
    // comparison also refuses NaN.
    if (!(cx >= 0 && cz >= 0) || cx * cz > static_cast<double>(kMaxCollisionGridCells)) return false;
    grid.cellsX = static_cast<std::uint32_t>(cx);
    grid.cellsZ = static_cast<std::uint32_t>(cz);
    // Count first, so a cell past the 16-bit count or a huge total is refused before it is stored.
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(grid.cellsX) * grid.cellsZ, 0);
    std::uint64_t entries = 0;
    // Calls visit for each cell a triangle's widened extent covers, row by row, and stops as soon
    // as visit returns false. Every position index must be valid in positions.
    auto walk = [&](auto&& visit) {
        for (std::size_t t = 0; t < triangles.size(); ++t) {
            float x0 = kClampCoordinate, x1 = -kClampCoordinate, z0 = kClampCoordinate, z1 = -kClampCoordinate;
            for (std::int32_t p : triangles[t].position) {
                const Vec3 v = positions[static_cast<std::size_t>(p)];
                x0 = std::min(x0, clampCoordinate(v.x));
                x1 = std::max(x1, clampCoordinate(v.x));
                z0 = std::min(z0, clampCoordinate(v.z));
                z1 = std::max(z1, clampCoordinate(v.z));
            }
            std::int64_t ax, bx, az, bz;
            cellRange(x0, x1, grid.min.x, grid.cellsX, ax, bx);
            cellRange(z0, z1, grid.min.z, grid.cellsZ, az, bz);
            for (std::int64_t z = az; z <= bz; ++z) {
                for (std::int64_t x = ax; x <= bx; ++x) {
                    if (!visit(static_cast<std::size_t>(z) * grid.cellsX + static_cast<std::size_t>(x), t))
                        return false;
                }
            }
        }
        return true;
    };
    const bool counted = walk([&](std::size_t cell, std::size_t) {
        ++entries;
        // A cell may list 65,535 triangles, and the total over all cells shares the limit that
        // applies to the number of cells.
        return ++counts[cell] <= 65535 && entries <= kMaxCollisionGridCells;
    });
    if (!counted) return false;
    grid.cells.assign(counts.size(), {});
    for (std::size_t c = 0; c < counts.size(); ++c) grid.cells[c].reserve(counts[c]);
    walk([&](std::size_t cell, std::size_t t) {
        grid.cells[cell].push_back(static_cast<std::uint32_t>(t));
        return true;
    });
    return true;
}

// Each group is the byte 0x90, a 16-bit corner count and the corners. The batch's bases must
// already be set, as splitIndexBatches does.
std::vector<std::uint8_t> batchDisplayList(const StageMesh& batch) {
    std::vector<std::uint8_t> list;
    if (batch.triangles.empty()) return std::vector<std::uint8_t>(32, 0);
    const std::uint32_t flags = batch.vertexFlags;
    // Index 70050 with base 70000 is stored as 50; an absent index of -1 with base 0 becomes
    // 0xFFFF.
    auto index = [](std::int32_t value, std::int32_t base) {
        return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value - base) & 0xFFFFu);
    };
    for (std::size_t start = 0; start < batch.triangles.size(); start += kMaxGroupTriangles) {
        // 30,000 triangles make two groups, of 21,845 and 8,155 triangles, with corner counts
        // 65,535 and 24,465.
        const std::size_t end = std::min(batch.triangles.size(), start + kMaxGroupTriangles);
        list.push_back(0x90);
        putWord(list, static_cast<std::uint16_t>(3 * (end - start)));
        for (std::size_t t = start; t < end; ++t) {
            const StageTriangle& tri = batch.triangles[t];
            // The flags fix which fields a corner has and so its size: 4 bytes for position and
            // normal alone, 8 with colours and one UV set.
            for (int k = 0; k < 3; ++k) {
                if ((flags & 1u) != 0) list.push_back(0);
                putWord(list, index(tri.position[k], batch.bases[0]));
                putWord(list, index(tri.normal[k], batch.bases[1]));
                if ((flags & 4u) != 0) putWord(list, index(tri.colour[k], batch.bases[2]));
                for (int s = 0; s < kStageUvSets; ++s) {
                    if (!batch.usesUvSet(s)) continue;
                    // A triangle without an entry in this set still writes a word, so all corners
                    // of the batch stay the same length.
                    const std::int32_t uv = t < batch.uvs[s].size() ? batch.uvs[s][t][k] : -1;
                    putWord(list, index(uv, batch.bases[3 + s]));
                }
            }
        }
    }
    // At least one zero byte follows the last group. A single triangle with 4-byte corners takes 3
    // + 12 + 1 bytes and is padded to 32.
    list.push_back(0);
    while (list.size() % 32 != 0) list.push_back(0);
    return list;
}

// Moves the finished bytes out of the local writer. Everything referenced by parts must stay alive
// during the call.
std::vector<std::uint8_t> writeStageModel(const StageModelParts& parts) {
    ByteWriter w(parts.base, parts.baseBlocks);
    const VertexPools& pools = parts.pools;
    w.copyBaseChunk(0x0000);

    w.beginChunk(0x0010);
    w.putU32(static_cast<std::uint32_t>(pools.positions.size()));
    w.pad();
    for (const Vec3& p : pools.positions) w.putVec3(p);
    w.endChunk();

    w.beginChunk(0x0013);
    w.putU32(static_cast<std::uint32_t>(pools.colours.size()));
    w.pad();
    for (std::uint32_t c : pools.colours) w.putU32(c);
    w.endChunk();

    w.beginChunk(0x0011);
    w.putU32(static_cast<std::uint32_t>(pools.normals.size()));
    w.pad();
    for (const Vec3& n : pools.normals) w.putVec3(n);
    w.endChunk();

    for (int s = 0; s < kStageUvSets; ++s) {
        // An empty set gets no chunk, and the ids are not closed up: set 2 is written as 0x001A
        // even when set 1 is missing.
        if (pools.uvs[s].empty()) continue;
        w.beginChunk(static_cast<std::uint16_t>(0x0018 + s));
        w.putU32(static_cast<std::uint32_t>(pools.uvs[s].size()));
        w.pad();
        for (const Vec2& uv : pools.uvs[s]) {
            w.putF32(uv.u);
            w.putF32(uv.v);
        }
        w.endChunk();
    }

    // Added entries can only be written together with the parsed base model; otherwise the stored
    // chunks are copied. Both ways clear the same two bytes of each texture attribute.
    if (parts.tables != nullptr && parts.baseModel != nullptr && parts.tables->anyAdded()) {
        writeMaterialBlobs(w, *parts.baseModel, *parts.tables);
    } else {
        copyBaseMaterials(w);
    }

    w.beginChunk(0x0040);
    w.putU32(1);
    w.pad();
    w.putU16(0);
    w.endChunk();

    w.beginChunk(0x0050);
    w.putU32(static_cast<std::uint32_t>(parts.batches.size()));
    w.pad();
    bool anyBase = false;
    for (const StageMesh& b : parts.batches) {
        // Built before the batch's header because its length is stored ahead of its bytes.
        const std::vector<std::uint8_t> list = batchDisplayList(b);
        w.putU32(0);
        w.putU32(b.vertexFlags);
        w.putU32(1);
        w.putU32(1);
        w.putU16(0);
        w.putU32(1);
        w.putU32(0);
        w.putU32(static_cast<std::uint32_t>(b.triangles.size()));
        w.putU32(static_cast<std::uint32_t>(list.size()));
        w.pad();
        w.putBytes(list.data(), list.size());
        // Remembers whether any batch needs its offsets shifted, which decides about the chunk of
        // bases further down.
        anyBase = anyBase || std::any_of(b.bases.begin(), b.bases.end(), [](std::int32_t v) { return v != 0; });
    }
    w.endChunk();

    w.beginChunk(0x0060);
    w.putU32(1);
    w.pad();
    w.putU32(0xFFFFFFFFu);
    w.putU32(0);
    w.putVec3(parts.boxMin);
    w.putVec3(parts.boxMax);
    w.putF32(0);
    w.putVec3({1, 1, 1});
    w.putVec3({0, 0, 0});
    w.putVec3({0, 0, 0});
    w.putU32(static_cast<std::uint32_t>(parts.batches.size()));
    // Pairs each batch's material with its number, both 16 bits wide; the number is the batch's
    // place in the chunk above.
    for (std::size_t i = 0; i < parts.batches.size(); ++i) {
        w.putU16(static_cast<std::uint16_t>(parts.batches[i].material));
        w.putU16(static_cast<std::uint16_t>(i));
    }
    w.endChunk();

    // Written only when some base is not zero, and then for every batch, 11 words each, so the
    // batch number still finds its row. Without it, the stored offsets are the pool indices
    // themselves.
    if (anyBase) {
        w.beginChunk(0x0F00);
        w.putU32(static_cast<std::uint32_t>(parts.batches.size()));
        w.pad();
        for (const StageMesh& b : parts.batches) {
            for (std::int32_t base : b.bases) w.putU32(static_cast<std::uint32_t>(base));
        }
        w.endChunk();
    }

    w.beginChunk(0x0100);
    w.putU32(static_cast<std::uint32_t>(parts.collision.size()));
    w.putU32(1);
    w.pad();
    w.putU32(0);
    w.pad();
    // The corners are full 32-bit pool indices, independent of the batch bases. The grid names
    // triangles by their place here, so it must be built from this list in this order.
    for (const StageTriangle& t : parts.collision) {
        const Vec3 p0 = pools.positions[static_cast<std::size_t>(t.position[0])];
        const Vec3 p1 = pools.positions[static_cast<std::size_t>(t.position[1])];
        const Vec3 p2 = pools.positions[static_cast<std::size_t>(t.position[2])];
        const Vec3 n = faceNormal(p0, p1, p2);
        w.putU32(t.attribute);
        for (std::int32_t p : t.position) w.putU32(static_cast<std::uint32_t>(p));
        w.putU16(0);
        for (int k = 0; k < 3; ++k) w.putU16(0xFFFF);
        w.putVec3(n);
        // The plane's distance along the normal: a flat triangle at height 10 whose normal is (0,
        // 1, 0) stores 10.
        w.putF32(dot(n, p0));
    }
    w.endChunk();

    const CollisionGrid& grid = parts.grid;
    w.beginChunk(0x0110);
    w.pad();
    w.putVec3(grid.min);
    w.putVec3(grid.max);
    w.putF32(kCollisionCellSize);
    w.putU32(grid.cellsX);
    w.putU32(grid.cellsZ);
    std::uint32_t used = 0;
    // Only cells with triangles get a list, so their number is counted ahead of the lists.
    for (const auto& cell : grid.cells) used += cell.empty() ? 0 : 1;
    w.putU32(used);
    for (const auto& cell : grid.cells) {
        if (cell.empty()) continue;
        w.putU16(0);
        w.putU16(static_cast<std::uint16_t>(cell.size()));
        for (std::uint32_t t : cell) w.putU32(t);
    }
    std::uint32_t place = 0;
    // One word per cell, giving the place of its list among those written above, so both loops
    // must visit the cells in the same order. Cells that are empty, filled, filled give
    // 0xFFFFFFFF, 0, 1.
    for (const auto& cell : grid.cells) w.putU32(cell.empty() ? 0xFFFFFFFFu : place++);
    w.endChunk();

    w.beginChunk(0xFFFF);
    w.putZeros(24);
    w.endChunk();
    return std::move(w.bytes);
}

}  // namespace ambrel
