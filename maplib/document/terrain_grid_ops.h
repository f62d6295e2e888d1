#pragma once
// Operations that make or reshape a document's terrain grid as a whole: making it from a flat
// terrain, laying out the floor from a basic shape, adding or removing cells on the sides, and
// resampling to another cell size. The last three make the grid first, and that stays even when
// they then refuse.
#include <cstddef>
#include <cstdint>

#include "maplib/document/map_doc.h"

namespace ambrel {

// The largest grid side any operation leaves (map.json reading refuses more).
inline constexpr std::int32_t kMaxGridCells = 400;

// The most floor materials a palette holds.
inline constexpr std::size_t kMaxTerrainMaterials = 250;

// Turns a flat terrain into a grid over the bounds, snapping the maximum bounds to whole cells.
// A side is at least 1 and at most kMaxGridCells cells. A cell size of 0 or less (or not a number)
// leaves the terrain flat.
void makeTerrainGrid(MapDoc& doc);

// Floor coverage from shape 0 rectangle, 1 oval, 2 cross, 3 two islands, 4 ring; other numbers and
// the other arrays are left alone.
void shapeTerrainFloor(MapDoc& doc, std::int32_t shape);

// Adds cells on the -x, +x, -z and +z sides (negative values remove); a new side outside
// 2..kMaxGridCells leaves the grid unchanged.
void resizeTerrainGrid(MapDoc& doc, std::int32_t minusX, std::int32_t plusX, std::int32_t minusZ, std::int32_t plusZ);

// Resamples the grid bilinearly to cell size k; false for k of 0 or less or a side above
// kMaxGridCells, the grid then unchanged.
bool setTerrainCellSize(MapDoc& doc, double k);

// The same operations by the names the rest of the map tools use: the grid made when missing, and
// resampled to another cell size.
inline void ensureTerrainGrid(MapDoc& doc) { makeTerrainGrid(doc); }
inline bool resampleTerrain(MapDoc& doc, double cell) { return setTerrainCellSize(doc, cell); }

// Removes palette entry `entry` and its weight layer; vertices no remaining layer covers then get
// the full weight of the first. False (nothing changes) for the last entry or one past the end.
bool removeTerrainMaterial(MapDoc& doc, std::size_t entry);

}  // namespace ambrel
