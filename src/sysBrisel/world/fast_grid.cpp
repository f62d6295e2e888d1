/*
 * Maps world positions to cells and keeps one shared byte array that counts creatures per AI cell.
 * createAIGrid must run before anything is counted; updateAICell then moves a creature's count
 * from cell to cell, with occupying recording whether it holds one, and isAreaClear reads the
 * counts around a creature.
 */
#include "src/sysBrisel/world/fast_grid.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"fastGrid"};
constexpr int kWorldHalf = 32768;  // the grid reaches this far from the origin on x and z

int gShift = FastGrid::kDefaultAIShift;
int gGridSize = 0;
std::uint8_t* gGrid = nullptr;             // gGridSize x gGridSize bytes on a game heap; null when none
const std::uint8_t* gGridBlock = nullptr;  // the heap block that holds it

}  // namespace

std::int16_t FastGrid::cellOf(float v) {
    // The shift rounds down for negative values too: 100.9 gives 6 and -1 gives -1. Coordinates
    // past the 16-bit range wrap round.
    return static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<int>(v)) >> kCellShift);
}

int FastGrid::aiCellOf(float v) {
    // Half the grid is added so that indices start at 0: with shift 7, -32768 gives -256 + 256 = 0
    // and 32767 gives 255 + 256 = 511.
    return (static_cast<std::int16_t>(static_cast<int>(v)) >> gShift) + (1 << (kWorldShift - gShift)) / 2;
}

void FastGrid::updateCell(const Vector3f& position) {
    cellX = cellOf(position.x);
    cellZ = cellOf(position.z);
}

void FastGrid::createAIGrid(int shift) {
    gShift = shift;
    gGridSize = 1 << (kWorldShift - shift);
    const std::size_t bytes = std::size_t(gGridSize) * std::size_t(gGridSize);
    MemStat::start("aiGrid");
    auto* block = static_cast<std::uint8_t*>(gsys->alloc(bytes + kGridAlignment));
    MemStat::end("aiGrid");
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    gGridBlock = block;
    // Skips to the next 32-byte boundary: a remainder of 8 skips 24 bytes, and the outer modulo
    // makes a remainder of 0 skip none.
    gGrid = block + (kGridAlignment - address % kGridAlignment) % kGridAlignment;
    std::memset(gGrid, 0, bytes);
    kLog.print("aiGridSize = %d : total = %d (KBytes)\n", gGridSize, int(bytes));
    kLog.print("gridSize = %d : 32768 / gridSize = %d\n", gGridSize, kWorldHalf / gGridSize);
}

void FastGrid::forgetAIGridIn(const std::uint8_t* begin, const std::uint8_t* end) {
    if (gGridBlock != nullptr && gGridBlock >= begin && gGridBlock < end) {
        gGrid = nullptr;
        gGridBlock = nullptr;
        gGridSize = 0;
    }
}

int FastGrid::aiGridSize() { return gGridSize; }
int FastGrid::aiShift() { return gShift; }

std::uint8_t* FastGrid::occupancy(int aiX, int aiZ) {
    if (gGrid == nullptr || aiX < 0 || aiZ < 0 || aiX >= gGridSize || aiZ >= gGridSize) return nullptr;
    return &gGrid[std::size_t(aiX) * std::size_t(gGridSize) + std::size_t(aiZ)];
}

void FastGrid::updateAICell(const Vector3f& position, bool counted) {
    const auto x = static_cast<std::int16_t>(aiCellOf(position.x));
    const auto z = static_cast<std::int16_t>(aiCellOf(position.z));
    // Must come before the new indices are stored, since leaveAICell finds the old cell through
    // them.
    if (occupying && (x != aiCellX || z != aiCellZ || !counted)) leaveAICell();
    aiCellX = x;
    aiCellZ = z;
    if (counted && !occupying) {
        std::uint8_t* cell = occupancy(x, z);
        if (cell == nullptr) return;  // outside the grid: nobody is counted there
        // A full byte stays at 255, as wrapping to 0 would read as empty.
        if (*cell < kMaxOccupancy) ++*cell;
        occupying = 1;
    }
}

void FastGrid::leaveAICell() {
    if (!occupying) return;
    std::uint8_t* cell = occupancy(aiCellX, aiCellZ);
    // The zero test keeps a byte from wrapping to 255, for instance in a grid created after this
    // creature was counted.
    if (cell != nullptr && *cell != 0) --*cell;
    occupying = 0;
}

bool FastGrid::isAreaClear() const {
    // Without a grid nobody is counted, so nothing may rest on its word.
    if (gGrid == nullptr) return false;
    // Radius 1 scans 3 x 3 cells, including the creature's own, so a creature that is itself
    // counted does not find its area clear.
    for (int x = aiCellX - aiRadius; x <= aiCellX + aiRadius; ++x) {
        for (int z = aiCellZ - aiRadius; z <= aiCellZ + aiRadius; ++z) {
            const std::uint8_t* cell = occupancy(x, z);
            if (cell != nullptr && *cell != 0) return false;
        }
    }
    return true;
}
