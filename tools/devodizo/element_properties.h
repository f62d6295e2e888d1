#pragma once
// The rules of the element properties that change a record beyond one field.
#include "maplib/document/map_doc.h"

namespace am {

// Curved: the centre between the ends, the radius half their distance (at least 60), a quarter
// turn from 0 to 90 degrees. Straight: the ends across the centre along x.
void setWallCurved(ambrel::MapWall& wall, bool curved);
// One segment per 15 degrees of arc, at least 3.
std::int32_t curvedWallSegments(const ambrel::MapWall& wall);

}  // namespace am
