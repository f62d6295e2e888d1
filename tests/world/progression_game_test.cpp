// The progression repair's view of the running story: the facts it gathers at a load and at a stage
// start (planted Budlet, the built stage's Onions, sprouts and living Budlet, the run kind) and the
// executor's changes to the running game.
#include "game/world/flow/progression_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/port/card/save_layout.h"
#include "game/port/coop_state.h"
#include "game/port/progression/repair_state.h"
#include "game/world/budlet/bbudl_inf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/flow/app_heaps.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/output_capture.h"
#include "tests/support/stage_text_writer.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

namespace pp = pc::progression;

// 8 << 20 is 8,388,608 bytes, the size the fixture hands to its test system for the app heap.
constexpr std::size_t kHeapBytes = std::size_t(8) << 20;

// The code under test reads globals, so the fixture points playerState and AIConstant::instance at
// its own members and fills the shared stage list, play state and game flow. Whatever a test or
// SetUp changes there has to be put back in TearDown, or it leaks into the next test.
class ProgressionGameTest : public ::testing::Test {
protected:
    ProgressionGameTest() : system_(kHeapBytes, flow::kAppHeap) {}

    void SetUp() override {
        stageList().clear();
        gsys->debugPrint = 0;
        const std::string text = stageListText(
            {{true, "Impact", "stages/practice.ini", 0, 7, {}}, {true, "Forest", "stages/stage1.ini", 1, 7, {}}});
        // RamStream is given a writable char pointer, so the const text is copied into a vector,
        // which stays in scope until parse has returned.
        std::vector<char> bytes(text.begin(), text.end());
        RamStream stream(bytes.data(), int(bytes.size()));
        stageList().parse(stream);
        player_.initGame();
        playerState = &player_;
        savedConstants_ = AIConstant::instance;
        AIConstant::instance = &constants_;
        playState().state = card::kPlaySaved;
        // This and the game flow's day are both 2, the ground for the clockDay of 2 and
        // dayMatchesClock of 1 expected below.
        playState().second = 2;
        gameflow().day = 2;
        // One red on the first stage and two blue on the second give each stage its own colour and
        // count, so a sum over the wrong stages shows up in the numbers.
        plant(*stageList().at(0), pp::kRed);
        plant(*stageList().at(1), pp::kBlue);
        plant(*stageList().at(1), pp::kBlue);
    }
    void TearDown() override {
        pp::setRepairHooks({});
        pp::resetRepairState();
        // Not every test creates the managers; deleting a null pointer does nothing, so no check
        // is needed.
        delete itemMgr;
        itemMgr = nullptr;
        delete budlMgr;
        budlMgr = nullptr;
        coop::clearCommitted();
        coop::setTwoPlayers(false);
        // constants_ dies with the fixture, so the global must stop pointing at it before then.
        AIConstant::instance = savedConstants_;
        playerState = nullptr;
        playState().state = 0;
        playState().second = 0;
        playState().values[3] = 0;
        // current may point at an entry of the list, so it is reset before the list is emptied.
        stageList().current = nullptr;
        stageList().clear();
        gameflow().day = 0;
    }

    static void plant(StageInfo& stage, int colour) {
        BBudlInf* inf = stage.buriedBudls.allocInf();
        inf->colour = colour;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ScopedTestSystem system_;
    PlayerState player_;
    AIConstant constants_;
    AIConstant* savedConstants_ = nullptr;
};

TEST_F(ProgressionGameTest, LoadAndStageStartFacts) {
    // The argument picks the moment: false gathers for a load, true for a stage start. This first
    // call runs before any item or Budlet manager is made and with no current stage, and reports
    // kNoInventory.
    const pp::ProgressionFacts load = flow::gatherProgressionFacts(false);
    EXPECT_EQ(load.stageInventory, pp::kNoInventory);
    EXPECT_EQ(load.runKind, pp::kOnePlayerRun);
    EXPECT_EQ(load.clockDay, 2);
    EXPECT_EQ(load.dayMatchesClock, 1);
    EXPECT_EQ(load.areaThresholds[0], 1);
    EXPECT_EQ(load.areaThresholds[1], constants_.parms.p19.value);
    EXPECT_EQ(load.partTableComplete, 0) << "a new game read no part states";
    EXPECT_EQ(load.colours[pp::kRed].unlocked, 1);
    EXPECT_EQ(load.colours[pp::kRed].plantedElsewhere, 1);
    EXPECT_EQ(load.colours[pp::kBlue].plantedElsewhere, 2) << "every stage counts at a load";

    itemMgr = new ItemMgr;
    // The only goal item is red, which is why onionPresent is 1 for red and 0 for blue further
    // down.
    itemMgr->birth(ItemMgr::kGoal)->colour = pp::kRed;
    for (int i = 0; i < 2; ++i) itemMgr->birth(ItemMgr::kSprout)->colour = pp::kYellow;
    budlMgr = new BudlMgr(nullptr, 4);
    auto* budl = static_cast<Budl*>(budlMgr->birth());
    budl->health = 10.0f;
    budl->colour = pp::kBlue;
    // Makes the second stage current. Its two blue Budlet drop out of plantedElsewhere, from 2 to
    // 0, while the red one on the first stage still counts as 1.
    stageList().current = stageList().at(1);
    // Fatal on purpose: the inventory facts below mean nothing if the stage is not ready to be
    // read.
    ASSERT_TRUE(flow::progressionReady(true));

    const pp::ProgressionFacts stage = flow::gatherProgressionFacts(true);
    EXPECT_EQ(stage.stageInventory, pp::kWithInventory);
    EXPECT_EQ(stage.colours[pp::kRed].plantedElsewhere, 1);
    EXPECT_EQ(stage.colours[pp::kBlue].plantedElsewhere, 0) << "the current stage's are not elsewhere";
    EXPECT_EQ(stage.colours[pp::kRed].onionPresent, 1);
    EXPECT_EQ(stage.colours[pp::kBlue].onionPresent, 0);
    EXPECT_EQ(stage.colours[pp::kYellow].inGround, 2);
    EXPECT_EQ(stage.colours[pp::kBlue].liveInField, 1);
    EXPECT_EQ(stage.freeSeedSlot, 0);

    // Two players chosen without the second captain: the run kind of a two-player choice.
    coop::setTwoPlayers(true);
    // The commit returns false here, yet the run kind must still follow the choice of two players.
    EXPECT_FALSE(coop::commitMode());
    EXPECT_EQ(flow::gatherProgressionFacts(false).runKind, pp::kTwoPlayerChoiceRun);
}

TEST_F(ProgressionGameTest, WhatTheLoadRepairedIsNotProposedAgainAndRefusalsAreLoggedEachRun) {
    pp::RepairHooks hooks;
    // The game's real functions are plugged in; just the file slot and saved day are fixed values,
    // the day matching the 2 set in SetUp.
    hooks.ready = flow::progressionReady;
    hooks.gatherFacts = flow::gatherProgressionFacts;
    hooks.executor = flow::progressionExecutor;
    hooks.fileSlot = [] { return std::int32_t(1); };
    hooks.savedDay = [] { return std::int32_t(2); };
    pp::setRepairHooks(hooks);
    player_.containerFlag = 0;  // red locked and hidden on day 2
    player_.courseMask = 0;
    // Capturing starts before the repair so that its log lines are caught, and take() collects
    // them before the checks.
    StdoutCapture loadLog;
    pp::repairAfterLoad();
    const std::string load = loadLog.take();
    EXPECT_NE(load.find("[Repair] load: 2 change(s) applied\n"), std::string::npos) << load;
    // Red is bit 1, so 1 << 1 = 0x02 in each mask. One bit set in containerFlag and one in
    // courseMask make up the two changes in the log.
    EXPECT_EQ(player_.containerFlag, 0x02);
    EXPECT_EQ(player_.courseMask, 0x02);
    EXPECT_TRUE(pp::repairState().pendingNotice);

    itemMgr = new ItemMgr;
    itemMgr->birth(ItemMgr::kGoal)->colour = pp::kRed;
    budlMgr = new BudlMgr(nullptr, 4);
    auto* budl = static_cast<Budl*>(budlMgr->birth());
    budl->health = 10.0f;
    budl->colour = pp::kRed;
    // Red now has an Onion and a living Budlet here, and its planted one lies on the other stage.
    stageList().current = stageList().at(1);
    // Two passes show that the refusal is logged again on the second run instead of being
    // remembered, and that neither run applies a change.
    for (int run = 0; run < 2; ++run) {
        // A fresh capture for each pass, so the first run's line cannot satisfy the check on the
        // second.
        StdoutCapture stageLog;
        pp::repairAtStageStart();
        const std::string stage = stageLog.take();
        EXPECT_NE(stage.find("[Repair] stage: deferred scenario S08 reason 9\n"), std::string::npos) << stage;
        EXPECT_EQ(stage.find("change(s) applied"), std::string::npos) << stage;
    }
}

TEST_F(ProgressionGameTest, ExecutorChangesTheRunningGameAndRefusesWhatItCannot) {
    pp::ActionExecutor& executor = *flow::progressionExecutor();
    // Builds an action from plain ints, narrowing the type to its byte. Actions that concern no
    // colour pass -1 as the value.
    const auto action = [](int type, int value, int amount) {
        pp::RepairAction a;
        a.type = static_cast<std::uint8_t>(type);
        a.value = value;
        a.amount = amount;
        return a;
    };
    EXPECT_TRUE(executor.apply(action(pp::SetUnlocked, pp::kYellow, 0)));
    EXPECT_TRUE(executor.apply(action(pp::SetDisplayed, pp::kBlue, 0)));
    // The course number travels in amount: 3 becomes bit 1 << 3 = 0x08 of values[3].
    EXPECT_TRUE(executor.apply(action(pp::SetCourseOpen, -1, 3)));
    EXPECT_TRUE(executor.apply(action(pp::SetCurrParts, -1, 7)));
    EXPECT_TRUE(executor.apply(action(pp::SetTutorialComplete, -1, 0)));
    // Masking with the single bit leaves the check indifferent to other bits a new game may have
    // set. Yellow is 0x04 and blue 0x01.
    EXPECT_EQ(player_.containerFlag & 0x04, 0x04);
    EXPECT_EQ(player_.courseMask & 0x01, 0x01);
    EXPECT_EQ(playState().values[3] & 0x08, 0x08);
    EXPECT_EQ(player_.partsCollected, 7);
    EXPECT_EQ(player_.tutorialMode, 0);
    // The Onions' boot and seed queue are not the game's to change here.
    EXPECT_FALSE(executor.apply(action(pp::SetBooted, pp::kRed, 0)));
    // A refusal is a false return from apply, so the caller can tell it from a change that was
    // made.
    EXPECT_FALSE(executor.apply(action(pp::ReplaceSeed, pp::kRed, 0)));
    EXPECT_FALSE(executor.apply(action(pp::Diagnose, -1, 0)));
}

}  // namespace
}  // namespace ambrel::test
