#pragma once
// The complete templates shaped by their landscape: a volcano, yellow plateaus, islands in a lake,
// caves, forest glades, garden terraces, an impact crater and a fortress. All but the volcano, the
// plateaus and the fortress also carry a story for solo and co-op.
#include "maplib/document/map_doc.h"

namespace am {

ambrel::MapDoc volcano();
ambrel::MapDoc plateaus();
ambrel::MapDoc springIslands();
ambrel::MapDoc deepCaves();
ambrel::MapDoc forestGlades();
ambrel::MapDoc gardenTerraces();
ambrel::MapDoc impactCrater();
ambrel::MapDoc fortress();

}  // namespace am
