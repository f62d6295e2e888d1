// Building the collision grid of a shape from its collision triangles.
#include "src/sysBrisel/collision/coll_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"shapeBase"};

constexpr int kScratchTris = 1024;  // a cell holds at most 1023 triangles
// The world spans -32768..32768 on each axis: at the smallest cell size in use (32) that is
// 2048 x 2048 cells. A larger grid means broken coordinates.
constexpr double kMaxGridCells = 2048.0 * 2048.0;
constexpr double kBytesPerK = 1024.0;

struct Box {
    // Starts inside out, so the first point widened in becomes both corners.
    Vector3f min{BaseShape::kEmptyBound, BaseShape::kEmptyBound, BaseShape::kEmptyBound};
    Vector3f max{-BaseShape::kEmptyBound, -BaseShape::kEmptyBound, -BaseShape::kEmptyBound};

    void widen(const Vector3f& p) {
        min.x = std::min(min.x, p.x);
        min.y = std::min(min.y, p.y);
        min.z = std::min(min.z, p.z);
        max.x = std::max(max.x, p.x);
        max.y = std::max(max.y, p.y);
        max.z = std::max(max.z, p.z);
    }
    bool overlaps(const Box& o) const {
        // Boxes that merely touch count as overlapping.
        return max.x >= o.min.x && o.max.x >= min.x && max.y >= o.min.y && o.max.y >= min.y && max.z >= o.min.z &&
               o.max.z >= min.z;
    }
    // True when every corner lies behind the plane.
    bool behind(const CollPlane& plane) const {
        for (int corner = 0; corner < 8; ++corner) {
            // The three bits of corner choose maximum or minimum per axis: corner 5 is (max.x,
            // min.y, max.z).
            const Vector3f c{(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z};
            if (!(plane.distance(c) < 0.0f)) return false;
        }
        return true;
    }
};

// Hashes the addresses in order, which works for finding equal lists because every cell lists its
// triangles in collTris order. An equal hash is only a hint: the caller compares the lists
// themselves.
std::uint64_t hashList(const CollTriangle* const* tris, int count) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a offset basis
    for (int i = 0; i < count; ++i) {
        h ^= static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(tris[i]));
        h *= 1099511628211ull;  // FNV-1a prime
    }
    return h;
}

// The current game heap's usage: what the grid takes is its growth over the build.
int currentHeapUsed() { return gsys != nullptr && gsys->currentHeap >= 0 ? gsys->heaps[gsys->currentHeap].used : 0; }

}  // namespace

// Builds the grid once; a shape that already has cells is left alone. Every cell is tested against
// every triangle, so the cost is cells times triangles, and the triangles' boxes are worked out
// beforehand to keep that test short.
void BaseShape::createCollisionGrid(int cellSize) {
    if (gridCells != nullptr) return;
    const int usedBefore = currentHeapUsed();
    if (collTris.count == 0) {
        kLog.error("%s: no collision triangles to build a collision grid from\n", name != nullptr ? name : "<shape>");
    }

    std::vector<Box> triBoxes(static_cast<std::size_t>(collTris.count));
    Box all;
    for (int i = 0; i < collTris.count; ++i) {
        for (const int v : collTris[i].vertexIndices) {
            triBoxes[static_cast<std::size_t>(i)].widen(vertices[v]);
            all.widen(vertices[v]);
        }
    }
    boundsMin = all.min;
    boundsMax = all.max;

    const float cs = static_cast<float>(cellSize);
    // One more than the whole cells in the extent, so that the largest vertex still falls in a
    // cell: at size 32 an extent of 96 gives 4 columns, with the far vertex at the start of the
    // last, and an extent of 100 also gives 4.
    const float columns = (all.max.x - all.min.x + cs) / cs;
    const float rows = (all.max.z - all.min.z + cs) / cs;
    // Checked before the casts to int, and negated so that NaN extents fail as well.
    if (!(columns >= 1.0f && rows >= 1.0f && double(columns) * double(rows) <= kMaxGridCells)) {
        kLog.error("%s: collision extents (%.1f, %.1f, %.1f) - (%.1f, %.1f, %.1f) give no grid of %d-unit cells\n",
                   name != nullptr ? name : "<shape>", double(all.min.x), double(all.min.y), double(all.min.z),
                   double(all.max.x), double(all.max.y), double(all.max.z), cellSize);
    }
    gridCellSize = cs;
    gridCellsX = static_cast<int>(columns);
    gridCellsZ = static_cast<int>(rows);
    kLog.print("Gridsize %f : course extents from (%.1f, %.1f, %.1f) - (%.1f, %.1f, %.1f) : grid %d x %d\n", double(cs),
               double(all.min.x), double(all.min.y), double(all.min.z), double(all.max.x), double(all.max.y),
               double(all.max.z), gridCellsX, gridCellsZ);

    const int cellCount = gridCellsX * gridCellsZ;
    gridCells = ambrel::heapNewArray<CollGroup*>(static_cast<std::size_t>(cellCount));
    auto* groups = ambrel::heapNewArray<CollGroup>(static_cast<std::size_t>(cellCount));
    // Every entry points at a group, also for an empty cell, which keeps a count of 0 and a null
    // list.
    for (int i = 0; i < cellCount; ++i) gridCells[i] = &groups[i];

    // Earlier cells with a list, by the list's hash: the first equal one is shared.
    std::unordered_map<std::uint64_t, std::vector<int>> earlier;
    CollTriangle* scratch[kScratchTris];
    int uniqueGroups = 0;
    for (int z = 0; z < gridCellsZ; ++z) {
        for (int x = 0; x < gridCellsX; ++x) {
            const float x0 = all.min.x + x * cs;
            const float z0 = all.min.z + z * cs;
            Box search;
            // The search reaches one cell size past the cell on every side, so that something
            // centred in the cell may extend over its border. For a cell starting at 32 with size
            // 32 it runs from 0 to 96.
            search.widen(Vector3f{x0 - cs, all.min.y - cs, z0 - cs});
            search.widen(Vector3f{x0 + 2 * cs, all.max.y + cs, z0 + 2 * cs});

            int count = 0;
            for (int i = 0; i < collTris.count; ++i) {
                if (!triBoxes[static_cast<std::size_t>(i)].overlaps(search)) continue;
                // A triangle is dropped when the whole search box lies behind its plane, as
                // nothing there can be on its front side.
                if (search.behind(collTris[i].plane)) continue;
                scratch[count++] = &collTris[i];
                if (count == kScratchTris) kLog.error("Too many tris per block for collision system!!");
            }
            if (count == 0) continue;

            const int cell = x + z * gridCellsX;
            CollGroup& group = groups[cell];
            std::vector<int>& candidates = earlier[hashList(scratch, count)];
            for (const int other : candidates) {
                const CollGroup& shared = groups[other];
                // Different lists can have the same hash, so count and contents decide. A match
                // shares the array itself, so a list must not be changed or freed on behalf of one
                // cell alone.
                if (shared.triCount == count &&
                    std::memcmp(shared.tris, scratch, sizeof(CollTriangle*) * static_cast<std::size_t>(count)) == 0) {
                    group.triCount = shared.triCount;
                    group.tris = shared.tris;
                    break;
                }
            }
            // A list that is set by now is a shared one, and nothing needs to be allocated.
            if (group.tris != nullptr) continue;
            group.triCount = static_cast<std::int16_t>(count);
            group.tris = ambrel::heapNewArray<CollTriangle*>(static_cast<std::size_t>(count));
            std::copy(scratch, scratch + count, group.tris);
            // Only a cell with its own array becomes a candidate, so each distinct list is stored
            // once.
            candidates.push_back(cell);
            ++uniqueGroups;
        }
    }
    kLog.print("got a total of %d unique groups\n", uniqueGroups);
    kLog.print("*------------------------------------------- collision data uses %.2fk\n",
               double(currentHeapUsed() - usedBefore) / kBytesPerK);
}
