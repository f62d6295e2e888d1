#pragma once
// Reduces an imported model to a triangle budget by quadric-ordered edge collapses that never move
// a vertex: every surviving corner is a copy of an input corner.
#include <cstdint>

#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

// Changes only `verts` and `triMaterial`; models of 15 triangles or fewer, or already within
// `target`, stay untouched. The result may end a little above or below `target`.
void simplify(ImpModel& model, std::uint64_t target);

}  // namespace mm
