/*
 * Sorts positions into two coarse grids: a cell pair kept by each object for cheap distance tests,
 * and a table of counters, shared by all objects, that tells where counted ones stand. The
 * occupying flag limits an object to one count at a time, which updateAICell moves along and
 * leaveAICell gives back.
 */
#include "src/sysBrisel/fast_grid.h"

#include <algorithm>
#include <cstdlib>

namespace {

int aiShift = FastGrid::kDefaultAIShift;
std::uint8_t aiGrid[FastGrid::kAIGridCells][FastGrid::kAIGridCells] = {};

// The fraction is cut towards zero before the shift, so -0.5 falls in cell 0 while -1.0 falls in
// cell -1.
int aiCellOf(float v) { return static_cast<int>(v) >> aiShift; }

}  // namespace

std::int16_t FastGrid::cellOf(float v) {
    return static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<int>(v)) >> kCellShift);
}

void FastGrid::updateCell(const Vector3f& position) {
    cellX = cellOf(position.x);
    cellZ = cellOf(position.z);
}

void FastGrid::createAIGrid(int shift) {
    aiShift = shift;
    std::fill_n(&aiGrid[0][0], kAIGridCells * kAIGridCells, std::uint8_t(0));
}

std::uint8_t& FastGrid::occupancy(int aiX, int aiZ) {
    // Positions beyond the table are counted in its border cells.
    const int x = std::clamp(aiX + kAIGridHalf, 0, kAIGridCells - 1);
    const int z = std::clamp(aiZ + kAIGridHalf, 0, kAIGridCells - 1);
    return aiGrid[z][x];
}

void FastGrid::updateAICell(const Vector3f& position, bool counted) {
    const auto x = static_cast<std::int16_t>(aiCellOf(position.x));
    const auto z = static_cast<std::int16_t>(aiCellOf(position.z));
    // Must run before the new cell is stored, as leaveAICell finds the counter to lower from the
    // old one.
    if (occupying && (x != aiCellX || z != aiCellZ || !counted)) leaveAICell();
    aiCellX = x;
    aiCellZ = z;
    if (counted && !occupying) {
        std::uint8_t& cell = occupancy(x, z);
        if (cell < kMaxOccupancy) ++cell;
        occupying = 1;
    }
}

void FastGrid::leaveAICell() {
    if (!occupying) return;
    std::uint8_t& cell = occupancy(aiCellX, aiCellZ);
    if (cell != 0) --cell;
    occupying = 0;
}

bool FastGrid::aiOccupiedNear() const {
    for (int z = aiCellZ - aiRadius; z <= aiCellZ + aiRadius; ++z) {
        for (int x = aiCellX - aiRadius; x <= aiCellX + aiRadius; ++x) {
            if (occupancy(x, z) != 0) return true;
        }
    }
    return false;
}

bool FastGrid::outOfRange(const FastGrid& other, float range) const {
    const int cells = static_cast<std::int16_t>(static_cast<int>(range)) >> kCellShift;
    const int dx = std::abs(cellX - other.cellX);
    const int dz = std::abs(cellZ - other.cellZ);
    // One cell is taken off because two objects may stand at the facing edges of their cells. With
    // a range of 2 cells, a difference of 3 is still in range and 4 is out.
    return cells < std::max(dx - 1, 0) || cells < std::max(dz - 1, 0);
}
