// A captain actor of a cut scene: its first marked frame puts the captain at the actor and lines
// every Budl (but those going into an Onion) up on the captain's formation slots; every frame the
// captain follows the actor with its stick centred. The ship actor's jets stop with level 0.
#include "game/world/flow/cine_captain_actor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_object.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;

constexpr int kBudls = 4;

class CineCaptainActorTest : public ::testing::Test {
protected:
    void SetUp() override {
        naviMgr = newOnGameHeap<NaviMgr>(1);
        captain_ = naviMgr->birthNavi();
        captain_->controller = &controller_;
        budlMgr = newOnGameHeap<BudlMgr>(captain_, kBudls);
        itemMgr = newOnGameHeap<ItemMgr>();
        for (int i = 0; i < kBudls; ++i) {
            Budl* budl = budlMgr->birthBudl();
            budl->resetForBirth(captain_);
            budl->position = Vector3f{float(i), 5.0f, 0.0f};
            budl->stateId = 9;
            budls_[i] = budl;
        }
        savedDt_ = gsys->frameDt;
    }
    void TearDown() override {
        gsys->frameDt = savedDt_;
        naviMgr = nullptr;  // the test heap runs no destructors
        budlMgr = nullptr;
        itemMgr = nullptr;
        mapMgr = nullptr;
    }

    // Room for the item manager each first-encounter case makes (the heap runs no destructors).
    t::GeneratorWorld world_{std::size_t(16) << 20};
    Controller controller_{1};
    t::HeadlessGraphics gfx_;
    Navi* captain_ = nullptr;
    Budl* budls_[kBudls] = {};
    float savedDt_ = 0.0f;
};

TEST_F(CineCaptainActorTest, TheFirstMarkedFrameMovesTheCaptainAndLinesUpItsParty) {
    budls_[1]->startFormation(captain_);  // already in formation: keeps its slot
    const int keptSlot = budls_[1]->formationSlot();
    budls_[2]->mode = BudlMode::kIntoOnion;
    budls_[3]->link = budls_[0];
    controller_.stickX = 90;
    ambrel::flow::markDayEndCaptain();
    EXPECT_EQ(captain_->dayEndMark, 1);

    gsys->frameDt = 0.5f;
    const int savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;  // the module prints are read here
    t::StdoutCapture log;
    ASSERT_TRUE(ambrel::flow::captainActor(Vector3f{100.0f, 0.0f, 50.0f}, true, gfx_));
    const std::string text = log.take();
    gsys->debugPrint = savedPrint;
    EXPECT_NE(text.find("navi: ********* UPDATE DAY END ** 1ST FRAME"), std::string::npos) << text;
    EXPECT_NE(text.find("navi: (( UPDATE DAY END)) 4 budls : formation"), std::string::npos) << text;
    EXPECT_NE(text.find("navi: ** END IF"), std::string::npos) << text;
    EXPECT_EQ(captain_->dayEndMark, 0);
    EXPECT_FLOAT_EQ(captain_->position.x, 100.0f);
    EXPECT_FLOAT_EQ(captain_->lastPosition.x, 100.0f);  // placed: no step from where it stood
    EXPECT_FLOAT_EQ(captain_->velocity.x, 0.0f);
    EXPECT_EQ(controller_.stickX, 0);

    // Each Budl goes to its slot as the plate stands when it joins: the last one to join is on
    // the final layout.
    const CPlate& plate = *captain_->plate;
    const Vector3f last = plate.centre + plate.slots[budls_[3]->formationSlot()].rotatedOffset;
    EXPECT_FLOAT_EQ(budls_[3]->position.x, last.x);
    EXPECT_FLOAT_EQ(budls_[3]->position.z, last.z);
    std::set<int> slots;
    for (int i : {0, 1, 3}) {
        SCOPED_TRACE(i);
        const Budl& budl = *budls_[i];
        EXPECT_EQ(budl.mode, BudlMode::kFormation);
        EXPECT_EQ(budl.topAction, Budl::kFormationAction);
        EXPECT_EQ(budl.stateId, BudlStateId::kNormal);
        EXPECT_EQ(budl.link, nullptr);
        EXPECT_FLOAT_EQ(budl.followPoint.x, 100.0f);
        const int slot = budl.formationSlot();
        ASSERT_GE(slot, 0);
        slots.insert(slot);
        EXPECT_FLOAT_EQ(budl.position.y, plate.centre.y + plate.slots[slot].rotatedOffset.y) << "no map: no ground";
    }
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_EQ(budls_[1]->formationSlot(), keptSlot);
    // Going into an Onion: only its state machine is reset.
    EXPECT_EQ(budls_[2]->mode, BudlMode::kIntoOnion);
    EXPECT_EQ(budls_[2]->stateId, BudlStateId::kNormal);
    EXPECT_FLOAT_EQ(budls_[2]->position.x, 2.0f);

    // Later frames follow the actor: the step over the frame time is the velocity.
    t::StdoutCapture quiet;
    ambrel::flow::captainActor(Vector3f{130.0f, 0.0f, 50.0f}, true, gfx_);
    EXPECT_FLOAT_EQ(captain_->position.x, 130.0f);
    EXPECT_FLOAT_EQ(captain_->lastPosition.x, 100.0f);
    EXPECT_FLOAT_EQ(captain_->velocity.x, 60.0f);
    // The presentation pass of a tick moves nothing.
    ambrel::flow::captainActor(Vector3f{500.0f, 0.0f, 50.0f}, false, gfx_);
    EXPECT_FLOAT_EQ(captain_->position.x, 130.0f);
}

TEST_F(CineCaptainActorTest, AFormationSlotIsGivenBackWhenTheBudlLeavesAndTheOthersMoveUp) {
    for (Budl* budl : budls_) budl->startFormation(captain_);
    EXPECT_EQ(captain_->plate->assignedCount, kBudls);
    budls_[1]->startFree(captain_);
    EXPECT_EQ(budls_[1]->formationSlot(), -1);
    EXPECT_EQ(captain_->plate->assignedCount, kBudls - 1);
    EXPECT_EQ(budls_[2]->formationSlot(), 1) << "the later slots move up";
    EXPECT_EQ(budls_[3]->formationSlot(), 2);
    EXPECT_EQ(captain_->plate->get(3), nullptr);
}

TEST_F(CineCaptainActorTest, NoCaptainNoMoveAndTheShipsJetsStop) {
    naviMgr = nullptr;
    EXPECT_FALSE(ambrel::flow::captainActor(Vector3f{}, true, gfx_));
    ambrel::flow::markDayEndCaptain();  // nothing to mark
    ambrel::flow::stopShipJets();       // no ship: nothing
    ItemCreature* ship = itemMgr->birth(ObjectKind::Ufo);
    ASSERT_NE(ship, nullptr);
    ship->jetLevel = 3;
    ambrel::flow::stopShipJets();
    EXPECT_EQ(ship->jetLevel, 0);
}

TEST(ItemDemoHandler, OnionTargetsNameTheirOnionAndAWaitingOnionTakesOff) {
    t::GeneratorWorld world;
    itemMgr = newOnGameHeap<ItemMgr>();
    ItemCreature* red = itemMgr->birth(ItemMgr::kGoal);
    red->colour = 1;
    ItemDemoHandler& handler = itemDemoHandler();
    handler.event(3, 7);
    EXPECT_EQ(handler.lastOnion, red);
    EXPECT_EQ(handler.lastAction, 7);
    handler.event(5, 1);
    EXPECT_EQ(handler.lastOnion, nullptr);
    struct Case {
        std::uint8_t visited;
        int state, after;
    };
    for (const Case& c : {Case{1, 5, 6}, Case{0, 5, 5}, Case{1, 4, 4}}) {
        red->stageVisited = c.visited;
        red->aiState = c.state;
        handler.creatureStep(red);
        EXPECT_EQ(red->aiState, c.after);
    }
    handler.creatureStep(nullptr);
    itemMgr = nullptr;
}

// A skip replays the scene's Onion events at once: the boot then emits the first sprout without
// waiting for the boot motion, a landing ends at once, and the supply sprout comes only to a colour
// with no Budlets anywhere.
TEST(ItemDemoHandler, ASkippedBootEmitsTheFirstSproutAndTheSupplyNeedsAnEmptyColour) {
    t::GeneratorWorld world;
    itemMgr = newOnGameHeap<ItemMgr>();
    PlayerState* const savedState = playerState;
    PlayerState state;
    state.resultFlags.reset();
    playerState = &state;
    state.containerFlag = 1u << 2;  // the yellow Onion is found
    ItemCreature* yellow = itemMgr->birth(ItemMgr::kGoal);
    yellow->colour = 2;
    yellow->motion = 11;
    const auto sprouts = [] {
        int n = 0;
        for (int i = itemMgr->getFirst(); !itemMgr->isDone(i); i = itemMgr->getNext(i)) {
            Creature* item = itemMgr->getObject(i);
            n += item != nullptr && item->objType == ItemMgr::kSprout ? 1 : 0;
        }
        return n;
    };
    constexpr int kYellow = ItemDemoHandler::kFirstOnionTarget + 2;
    ItemDemoHandler& handler = itemDemoHandler();

    handler.event(kYellow, 4);  // not booted: the landing's end does nothing
    EXPECT_EQ(yellow->motion, 11);
    state.tutorialMode = 1;
    state.shipEffectBits = 8;   // a new story: its first boot hands the view back once
    handler.event(kYellow, 5);  // played: the boot waits for its motion's key
    EXPECT_EQ(yellow->aiState, 5);
    EXPECT_EQ(state.shipEffectBits, 0u);
    state.tutorialMode = 0;
    EXPECT_NE(state.containerFlag & (1u << (2 + ItemDemoHandler::kBootedShift)), 0u);
    GoalItem::update(*yellow);
    EXPECT_EQ(sprouts(), 0);

    handler.skipping = 1;
    handler.event(kYellow, 5);
    EXPECT_EQ(yellow->aiState, GoalItem::kBootEmit);
    yellow->update();  // the boot motion ends: the Onion waits
    EXPECT_EQ(sprouts(), 1);
    EXPECT_EQ(yellow->aiState, 0);
    handler.event(kYellow, 4);  // skipped: the landing is over at once
    EXPECT_EQ(yellow->motion, -1);
    handler.skipping = 0;

    GameStat::clearDay();
    GameStat::all.values[2] = 1;
    handler.event(kYellow, 6);
    EXPECT_EQ(sprouts(), 1);
    GameStat::all.values[2] = 0;
    handler.event(kYellow, 6);
    EXPECT_EQ(yellow->aiState, GoalAI::kAbsorbed);  // the graph lets the sprout out on its next step
    EXPECT_EQ(sprouts(), 1);
    yellow->update();
    EXPECT_EQ(sprouts(), 2);
    EXPECT_EQ(state.resultFlags.state(35), ResultFlags::kOn);
    handler.event(ItemDemoHandler::kFirstOnionTarget, 6);  // no blue Onion: nothing
    EXPECT_EQ(sprouts(), 2);
    GameStat::clearDay();
    playerState = savedState;
    itemMgr = nullptr;
}

// A walking captain's first encounters: by course and story stage, an Onion or a waiting sprout
// near it plays its flag's scene once (the sprout also arms the timed one), and outside the
// tutorial the first two courses start with the container scene.
TEST_F(CineCaptainActorTest, FirstEncountersPlayTheirSceneOnceByCourseAndDistance) {
    PlayerState* const savedState = playerState;
    StageInfo stage;
    stageList().current = &stage;
    constexpr std::uint8_t kAfter = 0, kTutorial = 1, kShown = 2;  // kShown: the container scene played
    struct Case {
        int course;
        std::uint8_t story;
        int onionColour;
        float onionDistance;
        float sproutDistance;  // < 0 none
        bool started;
        int flag;  // the flag set; -1 none
    };
    const Case cases[] = {
        {0, kTutorial, 1, 140.0f, -1.0f, true, 0},    // the red Onion on the Impact Site
        {0, kTutorial, 1, 160.0f, -1.0f, false, -1},  // too far
        {0, kTutorial, 2, 100.0f, -1.0f, false, -1},  // the yellow one is not the Impact Site's
        {1, kShown, 2, 100.0f, -1.0f, true, 1},       // the yellow Onion in the forest
        {1, kShown, 2, 100.0f, 50.0f, true, 1},       // the Onion before the sprout
        {1, kShown, 1, 500.0f, 50.0f, false, -1},     // a sprout only in the tutorial
        {2, kTutorial, 0, 100.0f, -1.0f, true, 2},    // the tutorial holds on the first course only
        {2, kAfter, 0, 160.0f, -1.0f, false, -1},
        {0, kTutorial, 1, 500.0f, 90.0f, true, 3},  // a waiting sprout in the tutorial
        {0, kTutorial, 1, 500.0f, 110.0f, false, -1},
        {0, kAfter, 1, 500.0f, -1.0f, true, 16},  // after the tutorial: the container scene first
        {1, kAfter, 2, 500.0f, -1.0f, true, 16},
        {3, kAfter, 0, 100.0f, 50.0f, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "course " << c.course << " onion " << c.onionColour);
        PlayerState state;
        GameSetupSection::registerDemoFlags(state.demoFlags);
        state.tutorialMode = c.story == kTutorial ? 1 : 0;
        if (c.story == kShown) state.demoFlags.setFlagOnly(16);
        playerState = &state;
        stage.courseId = static_cast<std::uint16_t>(c.course);
        naviMgr->demoNavi = nullptr;
        itemMgr = newOnGameHeap<ItemMgr>();
        ItemCreature* onion = itemMgr->birth(ItemMgr::kGoal);
        onion->colour = c.onionColour;
        onion->position = Vector3f{c.onionDistance, 0.0f, 0.0f};
        if (c.sproutDistance >= 0.0f) {
            ItemCreature* sprout = itemMgr->birth(ItemMgr::kSprout);
            sprout->position = Vector3f{0.0f, 0.0f, c.sproutDistance};
            sprout->aiState = BudlHeadItem::kWait;
            sprout->flags |= Creature::kOnGround;
        }
        captain_->position = Vector3f{};
        EXPECT_EQ(ItemDemoHandler::checkDemoTriggers(*captain_), c.started);
        for (int flag : {0, 1, 2, 3}) EXPECT_EQ(state.demoFlags.isFlag(flag), flag == c.flag) << flag;
        EXPECT_EQ(state.demoFlags.isFlag(16), c.flag == 16 || c.story == kShown);
        EXPECT_EQ(naviMgr->demoNavi, c.started ? captain_ : nullptr);
        EXPECT_EQ(state.delayedDemoFlag, c.flag == 3 ? 7 : -1);
        // The yellow and blue Onions' scenes set their Onion's animation going; the red one's not.
        EXPECT_EQ(onion->animSpeed, c.flag == 1 || c.flag == 2 ? 30.0f : 0.0f);
        // A scene plays once: the next step walks on unless another encounter waits.
        if (c.started) {
            EXPECT_FALSE(ItemDemoHandler::checkDemoTriggers(*captain_));
        }
    }
    playerState = savedState;
    stageList().current = nullptr;
}

// A scene that a punching captain's first encounter starts ends the punch's tick at once: the
// captain neither walks on the stick nor hits anything in that tick.
TEST_F(CineCaptainActorTest, AFirstEncounterDuringThePunchEndsItsTick) {
    PlayerState* const savedState = playerState;
    StageInfo stage;  // the first course after the tutorial: the container scene comes first
    stageList().current = &stage;
    stage.courseId = 0;
    PlayerState state;
    GameSetupSection::registerDemoFlags(state.demoFlags);
    state.tutorialMode = 0;
    playerState = &state;
    captain_->transit(NaviStateId::kAttack);
    captain_->targetVelocity = Vector3f{5.0f, 0.0f, 0.0f};
    captain_->currentState->exec(*captain_);
    EXPECT_EQ(naviMgr->demoNavi, captain_);
    EXPECT_FLOAT_EQ(captain_->targetVelocity.x, 5.0f);
    playerState = savedState;
    stageList().current = nullptr;
}

}  // namespace
