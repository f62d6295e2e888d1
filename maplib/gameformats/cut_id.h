#pragma once
// Cut-out asset ids: "cut:" + stage model path + "|" + the box corners x0,y0,z0,x1,y1,z1, with an
// optional "|obj" for the main object alone. A prop whose asset is such an id takes its model from
// the stage instead of a model file.
#include <string>

#include "maplib/gameformats/vec.h"

namespace ambrel {

// The id of a box of a stage model, corners written as whole numbers in the order given.
std::string makeCutId(const std::string& modelPath, Vec3 lo, Vec3 hi, bool objectsOnly);
// True for a well-formed id, with the corners sorted per axis. objectsOnly, when given, is set
// first from the "|obj" ending whatever follows. On false the outputs must not be used.
bool parseCutId(const std::string& id, std::string& path, Vec3& lo, Vec3& hi, bool* objectsOnly);

}  // namespace ambrel
