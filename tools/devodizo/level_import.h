#pragma once
// Importing a level mesh as a new map (App::importLevel): the scale that brings the mesh to the
// size of a map.
#include "maplib/meshimport/obj_reader.h"

namespace am {

// The scale that makes the larger horizontal side of the box 4000 units; 1 for a mesh at most 1
// unit across.
float levelImportScale(const ObjInfo& info);

}  // namespace am
