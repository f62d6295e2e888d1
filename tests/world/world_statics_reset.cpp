// Every world test starts as a fresh game core does: the caches that the story keeps once (the
// Budlets' motion table, their model sets, the shared cursor and flower shapes) point into the
// heap of the test before, which is gone. One test program runs every test in one process under
// the Windows runtime, so without this a test reads what an earlier one freed.
#include <gtest/gtest.h>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/global_shapes.h"

namespace {

class WorldStaticsReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& /*test*/) override {
        BudlMotionTable::clear();
        BudlMgr::clearModelSets();
        globalShapes() = GlobalShapes{};
    }
};

// Installed before the tests run (the listeners take ownership).
const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WorldStaticsReset);
    return true;
}();

}  // namespace
