#pragma once
// What a generator of the game's generator files shows in the map maker: a translated label and,
// for most kinds, the model that stands for it.
#include "maplib/document/map_doc.h"
#include "maplib/gameformats/gen_file.h"

namespace am {

// Sets gen's label (and model where the kind has one) and returns true when the generator's
// object can be described; other fields of gen are left alone.
bool describeGenObject(const ambrel::GenRecord& generator, ambrel::CourseGen& gen);

}  // namespace am
