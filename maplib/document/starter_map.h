#pragma once
// The map a new map starts from: a playable versus layout in half-turn symmetry, a walled area
// around the first player's start with three ways out, two pellets, three ship parts and a flat
// ground grid.
#include "maplib/document/map_doc.h"

namespace ambrel {

MapDoc starterMap();

}  // namespace ambrel
