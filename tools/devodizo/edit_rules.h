#pragma once
// The editor's rules for what may be deleted, copied and reshaped: the game needs some elements
// exactly once (or once per versus player), and a map built on a game stage keeps its ground.
// Refusals are level-1 toasts and change nothing.
#include <cstdint>

#include "tools/devodizo/edit_context.h"
#include "tools/devodizo/map_problem.h"

namespace am {

// Deletes the removable part of the selection; empties the hidden and locked lists, whose indices
// would no longer be right.
void deleteSelection(EditContext& context);
// Copies the copyable part of the selection 60 units off in x and z and selects the copies.
void duplicateSelection(EditContext& context);
// True when the ground may be edited; a flat ground becomes a grid first.
bool ensureEditableGround(EditContext& context);
// Solid ground on the 3 x 3 vertices nearest the element (and its mirror place on a symmetric
// map, for the kinds the game mirrors).
bool createGroundUnder(EditContext& context, const ElementRef& ref);
// Whole cells, split evenly between the two sides (the odd one on the larger side).
void resizeGround(EditContext& context, std::int32_t dCols, std::int32_t dRows);
void applyFix(EditContext& context, const MapProblem& problem);

}  // namespace am
