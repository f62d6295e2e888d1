#pragma once
// Four complete templates shaped by their landscape: a volcano, yellow plateaus, islands in a
// lake and caves; the islands and the caves also carry a story for solo and co-op.
#include "maplib/document/map_doc.h"

namespace am {

ambrel::MapDoc volcano();
ambrel::MapDoc plateaus();
ambrel::MapDoc springIslands();
ambrel::MapDoc deepCaves();

}  // namespace am
