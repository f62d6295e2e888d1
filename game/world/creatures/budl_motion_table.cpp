/*
 * Builds one shared table in which motion m plays animation m, and returns that same table until
 * clear() forgets it.
 */
#include "game/world/creatures/budl_motion_table.h"

#include "src/sysBrisel/system/heap_new.h"

namespace {

// One motion: the animation it plays.
struct MotionRows {
    int animations[BudlMotionTable::kMotionCount];
    const int* rows[BudlMotionTable::kMotionCount];
    BaniMotionTable table;
};

}  // namespace

const BaniMotionTable* BudlMotionTable::create() {
    if (shared != nullptr) return shared;
    MotionRows* rows = ambrel::heapObject<MotionRows>();
    for (int m = 0; m < kMotionCount; ++m) {
        rows->animations[m] = m;
        // The row points into its own block, so a MotionRows must stay where it was allocated.
        rows->rows[m] = &rows->animations[m];
    }
    rows->table.count = kMotionCount;
    rows->table.motions = rows->rows;
    shared = &rows->table;
    return shared;
}
