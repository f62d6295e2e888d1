#pragma once
// What the terrain brushes and strokes share about the height grid they paint on.
#include <cstddef>
#include <cstdint>

#include "maplib/document/map_doc.h"

namespace am {

// The grid's heights stay within these bounds after every edit of the tools.
inline constexpr int kMinGroundHeight = -3000;
inline constexpr int kMaxGroundHeight = 3000;

// True when the terrain is a grid whose per-vertex arrays all match its size and whose cell is a
// positive number; the brushes and strokes change nothing on any other.
bool paintableGrid(const ambrel::MapDoc& doc);
// The floor material that weighs most at the grid vertex nearest to (x, z) (the lower index on a
// tie); -1 when the map has no paintable grid.
int floorMaterialAt(const ambrel::MapDoc& doc, double x, double z);
// Nearest integer (halves away from zero) clamped to the height bounds.
std::int16_t groundHeightValue(double h);
// The byte nearest to `value` (halves away from zero), clamped to 0..255.
std::uint8_t maskByte(double value);
// The points a stroke of this kind needs before it can be applied: outlines 3, lines 2.
int strokePointsNeeded(int kind);

}  // namespace am
