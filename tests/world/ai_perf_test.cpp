// The cheats of the AI-performance page: flowers for every Budl, gathering the Budlets at the
// captain's cursor, filling only the Onions already found, and the ship parts one by one.
#include "game/world/actions/ai_perf.h"

#include <gtest/gtest.h>

#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/gen_object.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/world/creature.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;

// Builds a small world of one captain, three Budls and an item manager. The tests call the static
// AIPerf cheats without passing any of these: the cheats reach them through the globals set here,
// so the globals must be in place before a test body runs.
class AIPerfCheatsTest : public ::testing::Test {
protected:
    static constexpr int kBudls = 3;
    void SetUp() override {
        naviMgr = newOnGameHeap<NaviMgr>(1);
        // The captain must come first: the Budl manager's constructor and each resetForBirth take
        // him.
        captain_ = naviMgr->birthNavi();
        budlMgr = newOnGameHeap<BudlMgr>(captain_, kBudls);
        itemMgr = newOnGameHeap<ItemMgr>();
        for (int i = 0; i < kBudls; ++i) {
            budls_[i] = budlMgr->birthBudl();
            budls_[i]->resetForBirth(captain_);
            budls_[i]->position = Vector3f{float(i) * 10.0f, 0.0f, 0.0f};
        }
        // The global is pointed at the fixture's own state_ once that is initialised; TearDown
        // must put the old pointer back, since state_ dies with the fixture.
        savedState_ = playerState;
        state_.initGame();
        playerState = &state_;
        GameStat::clearDay();
    }
    void TearDown() override {
        playerState = savedState_;
        naviMgr = nullptr;  // the test heap runs no destructors
        budlMgr = nullptr;
        itemMgr = nullptr;
        GameStat::clearDay();
        // These counters and ufoLevel are static, so what one test fills would otherwise carry
        // over into the next.
        for (auto& row : GameStat::containerStages)
            for (auto& n : row) n = 0;
        AIPerf::ufoLevel = 0;
    }

    t::GeneratorWorld world_;
    Navi* captain_ = nullptr;
    Budl* budls_[kBudls] = {};
    PlayerState state_;
    PlayerState* savedState_ = nullptr;
};

TEST_F(AIPerfCheatsTest, FlowersAndGatheringReachEveryFreeBudl) {
    AIPerf::flowerBudls();
    for (Budl* b : budls_) EXPECT_EQ(b->flowerStage, 2);
    // The captain serves only as a non-null target. SetUp placed this Budl at x = 10 and it must
    // still be there after the gathering, while the other two take the cursor's position.
    budls_[1]->stickTarget = captain_;  // stuck to something: stays
    captain_->cursorPosition = Vector3f{300.0f, 4.0f, -20.0f};
    AIPerf::collectBudls();
    EXPECT_EQ(budls_[0]->position.x, 300.0f);
    EXPECT_EQ(budls_[2]->position.z, -20.0f);
    EXPECT_EQ(budls_[1]->position.x, 10.0f);
    budls_[1]->stickTarget = nullptr;
}

TEST_F(AIPerfCheatsTest, OnlyFoundOnionsAreFilled) {
    ItemCreature* red = itemMgr->birth(ItemMgr::kGoal);
    ItemCreature* yellow = itemMgr->birth(ItemMgr::kGoal);
    red->colour = 1;
    yellow->colour = 2;
    state_.containerFlag = 0;
    AIPerf::fillOnions();
    EXPECT_EQ(red->stored[0] + yellow->stored[0], 0) << "no Onion found: nothing changes";
    EXPECT_EQ(GameStat::container.total(), 0);
    // containerFlag has one bit per colour: 1u << 2 marks colour 2, the yellow Onion, as found, so
    // red with colour 1 stays empty.
    state_.containerFlag = 1u << 2;
    AIPerf::fillOnions();
    EXPECT_EQ(red->stored[0], 0);
    EXPECT_EQ(yellow->stored[0], AIPerf::kFillCount);
    EXPECT_EQ(GameStat::containerStages[2][0], AIPerf::kFillCount);
    EXPECT_EQ(GameStat::all.values[2], AIPerf::kFillCount) << "the statistics follow";
}

TEST_F(AIPerfCheatsTest, ShipPartsAreGivenOneByOneUpToTheThirtieth) {
    AIPerf::giveNextShipPart();
    EXPECT_TRUE(state_.hasUfoPart("ust5")) << "the first part given is the engine";
    EXPECT_EQ(AIPerf::ufoLevel, 1);
    // With the call above this makes kShipPartCount + 3 calls, three more than the count, so
    // ufoLevel must stop there instead of running on.
    for (int i = 1; i < AIPerf::kShipPartCount + 3; ++i) AIPerf::giveNextShipPart();
    EXPECT_EQ(AIPerf::ufoLevel, AIPerf::kShipPartCount);
    EXPECT_TRUE(state_.hasUfoPart("un14"));
}

// Giving a part plays its pending part motion and clears it; when nothing is pending (the part
// was given before) the cheat says that an "after" motion was due.
TEST_F(AIPerfCheatsTest, AGivenShipPartPlaysThePendingPartMotion) {
    struct Case {
        const char* what;
        bool logged;
    };
    // The order of the cases matters: state_ lives through both passes, so resetting ufoLevel to 0
    // makes the second pass give the first part again, when it is already owned and no motion is
    // pending.
    for (const Case c : {Case{"a new part", false}, Case{"the same part again", true}}) {
        SCOPED_TRACE(c.what);
        AIPerf::ufoLevel = 0;
        ambrel::test::ModulePrints prints;
        ambrel::test::StdoutCapture out;
        AIPerf::giveNextShipPart();
        const std::string text = out.take();
        EXPECT_EQ(text.find("after motion を再生すべき ?\n") != std::string::npos, c.logged) << text;
        EXPECT_EQ(state_.lastPart, -1);
    }
}

}  // namespace
