#pragma once
// A creature's place in the two grids of the world: its 16-unit cell, used to prune distance
// queries, and its cell of the AI grid, whose occupancy bytes count the Budl and captains in
// each cell so that creatures far from all of them can rest.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "src/sysBrisel/maths/vector3f.h"

struct FastGrid {
    static constexpr int kCellShift = 4;       // 16-unit cells
    static constexpr int kDefaultAIShift = 7;  // 128-unit AI cells, as the game core makes them
    static constexpr int kWorldShift = 16;     // the grid covers the 16-bit world, -32768 to 32767
    static constexpr int kGridAlignment = 32;  // the occupancy array starts on a 32-byte boundary
    static constexpr std::uint8_t kMaxOccupancy = 255;

    // The 16-unit cell of a coordinate: (int16)(int)v >> 4.
    static std::int16_t cellOf(float v);
    // The AI-grid index of a coordinate: ((int16)(int)v >> shift) + gridSize / 2.
    static int aiCellOf(float v);

    // Sets the 16-unit cell from the position.
    void updateCell(const Vector3f& position);
    // Moves to the AI cell of the position; a counted creature (Budl, captain) carries its
    // occupancy with it. A cell outside the grid holds no count.
    void updateAICell(const Vector3f& position, bool counted);
    // Gives up the occupancy of the current AI cell (a counted creature's death).
    void leaveAICell();
    // Whether no AI cell within aiRadius of this one is occupied (cells outside the grid are
    // ignored). False while there is no grid: then nobody is counted.
    bool isAreaClear() const;
    // Coarse test on 16-unit cells: true when the two cells lie too far apart for anything
    // within `range` units of each other.
    bool outOfRange(const FastGrid& other, float range) const;
    // The same test with the range already turned into cells (cellsWithin).
    bool outOfCells(const FastGrid& other, int cells) const;
    // The cells outOfRange allows at a range: (int16)(int)range >> 4.
    static int cellsWithin(float range) { return static_cast<std::int16_t>(static_cast<int>(range)) >> kCellShift; }

    // Makes the AI grid, empty, with cells of 2^shift units: gridSize = 2^(16 - shift) cells on
    // each axis, taken from the current game heap under the "aiGrid" statistics label.
    static void createAIGrid(int shift);
    // Forgets the grid when it lies in [begin, end): that memory is being discarded.
    static void forgetAIGridIn(const std::uint8_t* begin, const std::uint8_t* end);
    static int aiGridSize();
    static int aiShift();
    // The occupancy byte of an AI cell (indices as aiCellOf gives them), or null outside the
    // grid or while there is none.
    static std::uint8_t* occupancy(int aiX, int aiZ);

    std::int16_t cellX = 0;
    std::int16_t cellZ = 0;
    std::int16_t aiCellX = 0;
    std::int16_t aiCellZ = 0;
    std::uint16_t aiRadius = 1;  // in AI cells
    std::uint8_t occupying = 0;  // the creature's count is in the occupancy of its AI cell
};

// Inline: the neighbour search asks it of every pair of nearby creatures.
inline bool FastGrid::outOfRange(const FastGrid& other, float range) const {
    return outOfCells(other, cellsWithin(range));
}

inline bool FastGrid::outOfCells(const FastGrid& other, int cells) const {
    const int dx = std::abs(cellX - other.cellX);
    const int dz = std::abs(cellZ - other.cellZ);
    return cells < std::max(dx - 1, 0) || (dz > 0 && cells < dz - 1);
}
