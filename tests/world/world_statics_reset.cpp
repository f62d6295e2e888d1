// Every world test starts as a fresh game core does: the caches that the story keeps once (the
// Budlets' motion table, their model sets, the shared cursor and flower shapes) and the game
// set-up's demo parameters point into the heap of the test before, which is gone. One test
// program runs every test in one process under the Windows runtime, so without this a test reads
// what an earlier one freed.
#include <gtest/gtest.h>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/flow/demo_parms.h"
#include "game/world/flow/game_flow.h"
#include "game/world/global_shapes.h"
#include "game/world/items/item_mgr.h"

namespace {

class WorldStaticsReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& /*test*/) override {
        BudlMotionTable::clear();
        BudlMgr::clearModelSets();
        globalShapes() = GlobalShapes{};
        DemoParms::current = nullptr;
        // A captain's game over in a test before would leave every item frozen.
        ItemCreature::freeze = 0;
        // Nor is a tutorial window left open: the whistle would dump instead of calling.
        gameflow().tutorialWindowOpen = 0;
    }
};

// Installed before the tests run (the listeners take ownership).
const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new WorldStaticsReset);
    return true;
}();

}  // namespace
