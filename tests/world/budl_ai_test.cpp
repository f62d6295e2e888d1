// The Budl's behaviour tree: the framework's sequencing and finishing rules, following the captain
// into the formation plate's slots, the plate's renumbering, and going to a target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <vector>

#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/movie_player.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/act_formation.h"
#include "game/world/actions/act_free.h"
#include "game/world/actions/act_move.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/stage_info.h"
#include "game/world/flow/world_update_pass.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/path_finder.h"
#include "tests/support/mod_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/list_object_mgr.h"

namespace {

namespace t = ambrel::test;
constexpr float kFrame = 1.0f / 30.0f;

class BudlAITest : public t::BudletWorldTest {
protected:
    BudlAITest() : BudletWorldTest(kPool) {}
    void configure() override { gsys->frameRateMode = 2; }
    void SetUp() override {
        BudletWorldTest::SetUp();
        captain_->position = Vector3f{};
    }

    Budl& born(int colour, const Vector3f& at) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        budl->position = at;
        budl->startFormation(captain_);
        return *budl;
    }
    // One tick of the behaviour with the velocity taken up at once.
    static void tick(Budl& budl) {
        budl.doAI();
        budl.velocity = budl.targetVelocity;
        budl.position += budl.velocity * kFrame;
    }

    static constexpr int kPool = 40;
};

TEST_F(BudlAITest, TwentyBudletsFollowIntoTheirOwnPlateSlots) {
    Budl* party[20];
    for (int i = 0; i < 20; ++i) {
        const float a = float(i) * 0.7f;
        party[i] = &born(i % 3, Vector3f{80.0f * std::sin(a), 0.0f, 80.0f + 40.0f * std::cos(a)});
    }
    CPlate& plate = *captain_->plate;
    Vector3f still{};
    plate.place(captain_->position, 3.1415927f, still);
    captain_->idleTimer = 0.0f;  // the captain keeps walking on the spot: the Budlets go to their slots
    for (int frame = 0; frame < 600; ++frame) {
        for (Budl* budl : party) tick(*budl);
    }
    EXPECT_EQ(plate.slotCount, 20);
    EXPECT_EQ(plate.colourCount[0] + plate.colourCount[1] + plate.colourCount[2], 20);
    std::set<int> slots;
    for (Budl* budl : party) {
        ASSERT_EQ(budl->topAction, TopAction::kCrowd);
        ActCrowd* crowd = budl->crowdAction();
        ASSERT_NE(crowd, nullptr);
        slots.insert(budl->formationSlot());
        EXPECT_EQ(plate.get(budl->formationSlot()), budl);
        const Vector3f slot = crowd->slotPosition();
        EXPECT_LT(ai::flatDistance(budl->position, slot), 15.0f) << "slot " << budl->formationSlot();
        EXPECT_TRUE(crowd->settled());
    }
    EXPECT_EQ(slots.size(), 20u);
}

TEST_F(BudlAITest, ReleasingASlotRenumbersTheLaterOnes) {
    Budl* party[10];
    for (int i = 0; i < 10; ++i) party[i] = &born(Budl::kBlue, Vector3f{float(i), 0.0f, 10.0f});
    party[3]->startFree(captain_);
    EXPECT_EQ(party[3]->topAction, TopAction::kFree);
    EXPECT_EQ(party[3]->mode, Budl::kFree);
    for (int i = 4; i < 10; ++i) {
        EXPECT_EQ(party[i]->formationSlot(), i - 1);
        tick(*party[i]);
        EXPECT_EQ(party[i]->crowdAction()->slot, i - 1);
    }
    EXPECT_EQ(captain_->plate->slotCount, 9);
}

// A follower's slot counts itself into the Budl: giving the slot back lowers the count, and a
// release that leaves it (a count forced down behind the slot's back) stops the game.
TEST_F(BudlAITest, GivingASlotBackLowersTheBudletsCountOrStopsTheGame) {
    Budl* party[3];
    for (int i = 0; i < 3; ++i) party[i] = &born(Budl::kBlue, Vector3f{float(i), 0.0f, 10.0f});
    const std::int32_t before = party[1]->refCount;
    EXPECT_EQ(t::panicMessageOf([&] { party[1]->startFree(captain_); }), "");
    EXPECT_EQ(party[1]->refCount, before - 1);
    party[0]->refCount = 0;
    EXPECT_NE(t::panicMessageOf([&] { party[0]->startFree(captain_); }).find("smart ptr err 0"), std::string::npos);
}

// Before a throw the party re-sorts behind the held Budl: its colour first (most alike first: the
// same flower stage and holding nothing, like it), then the next colour round, then the last; each
// follower's formation action learns its new slot.
TEST_F(BudlAITest, TheThrowResortsThePartyByTheHeldBudletsColourStageAndLoad) {
    struct Member {
        int colour, stage;
        bool holds;
    };
    const Member members[] = {{Budl::kBlue, 0, false}, {Budl::kYellow, 0, false}, {Budl::kRed, 2, false},
                              {Budl::kRed, 0, true},   {Budl::kRed, 0, false},    {Budl::kBlue, 1, false}};
    Budl* party[6];
    for (int i = 0; i < 6; ++i) {
        party[i] = &born(members[i].colour, Vector3f{float(i), 0.0f, 10.0f});
        party[i]->flowerStage = members[i].stage;
        party[i]->heldObject = members[i].holds ? party[0] : nullptr;
    }
    Budl& reference = *party[4];  // a red leaf holding nothing
    captain_->faceDirection = 0.0f;
    captain_->resortGroup(reference);
    const CPlate& plate = *captain_->plate;
    const auto colourAt = [&](int slot) { return static_cast<Budl*>(plate.slots[slot].owner.get())->colour; };
    EXPECT_EQ(plate.slots[0].owner.get(), &reference) << "the alike one leads";
    EXPECT_EQ(colourAt(1), Budl::kRed);
    EXPECT_EQ(colourAt(2), Budl::kRed);
    EXPECT_EQ(colourAt(3), Budl::kYellow) << "red's next colour round";
    EXPECT_EQ(colourAt(4), Budl::kBlue);
    EXPECT_EQ(colourAt(5), Budl::kBlue);
    for (Budl* budl : party) EXPECT_EQ(plate.slots[budl->formationSlot()].owner.get(), budl);
    EXPECT_LT(plate.centre.z, captain_->position.z) << "laid behind the captain";
    for (Budl* budl : party) budl->heldObject = nullptr;
}

// The sunset walk starts with the party in its slots behind the captain, wherever it was.
TEST_F(BudlAITest, TheSunsetWalkLinesThePartyUpBehindTheCaptain) {
    Budl* party[3];
    for (int i = 0; i < 3; ++i) party[i] = &born(Budl::kRed, Vector3f{300.0f + float(i), 0.0f, 300.0f});
    captain_->transit(NaviStateId::kDemoSunset);
    const CPlate& plate = *captain_->plate;
    for (Budl* budl : party) {
        const Vector3f slot = plate.centre + plate.slots[budl->formationSlot()].rotatedOffset;
        EXPECT_NEAR(budl->position.x, slot.x, 1e-4f);
        EXPECT_NEAR(budl->position.z, slot.z, 1e-4f);
        EXPECT_LT(budl->position.z, captain_->position.z) << "behind the captain, who faces the goal";
    }
    GameStat::clearDay();
}

TEST_F(BudlAITest, ThePlateKeepsEveryFollowerInsideItsSlotsAfterReleasesAndAJoin) {
    std::vector<Budl*> party;
    for (int i = 0; i < 10; ++i) party.push_back(&born(Budl::kBlue, Vector3f{float(i), 0.0f, 10.0f}));
    party[2]->startFree(captain_);
    party[5]->startFree(captain_);
    // The captain's steering shapes the plate for its member count every tick.
    captain_->plate->arrange(captain_->plate->memberCount, 0.0f);
    party.push_back(&born(Budl::kRed, Vector3f{0.0f, 0.0f, 30.0f}));
    const CPlate& plate = *captain_->plate;
    EXPECT_EQ(plate.assignedCount, 9);
    EXPECT_EQ(plate.slotCount, 9);
    for (Budl* budl : party) {
        if (budl->mode != Budl::kFormation) continue;
        ASSERT_GE(budl->formationSlot(), 0);
        EXPECT_LT(budl->formationSlot(), plate.slotCount);
        EXPECT_EQ(captain_->plate->get(budl->formationSlot()), budl);
    }
}

TEST_F(BudlAITest, TheRootStartsRoamingWithoutAChildAndASequenceEndsWithItsLastChild) {
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    TopAction& top = *budl.aiAction;
    top.abandonCurrent();
    EXPECT_EQ(top.current, -1);
    top.exec();
    EXPECT_EQ(top.current, TopAction::kFree);
    EXPECT_EQ(budl.mode, Budl::kFree);

    AndAction sequence(&budl);
    Action step(&budl);
    Action::Child entry{&step, nullptr};
    sequence.setChildren(1, &entry);
    sequence.init(nullptr);
    EXPECT_EQ(sequence.exec(), Action::kDone) << "one child that is done ends the sequence at once";
    sequence.children[0].action = nullptr;  // the entry's action lives on the stack
}

// The debug drawing goes down from the root, and through a sequence, to the running goto, which
// marks its target with a post 50 high.
TEST_F(BudlAITest, TheDebugDrawingReachesTheRunningGotoWhichMarksItsTarget) {
    Budl& target = born(Budl::kBlue, Vector3f{30.0f, 0.0f, -20.0f});
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 50.0f});
    const auto marksTarget = [&](Action& root) {
        t::RecordingGraphics gfx;
        root.draw(gfx);
        ASSERT_EQ(gfx.lines.size(), 1u);
        const auto& post = gfx.lines[0];
        EXPECT_FLOAT_EQ(post.from.x, 30.0f);
        EXPECT_FLOAT_EQ(post.from.z, -20.0f);
        EXPECT_FLOAT_EQ(post.to.x, 30.0f);
        EXPECT_FLOAT_EQ(post.to.y - post.from.y, 50.0f);
    };
    TopAction& top = *budl.aiAction;
    top.start(TopAction::kGoto, &target);
    marksTarget(top);
    top.abandonCurrent();
    t::RecordingGraphics idle;
    top.draw(idle);
    EXPECT_TRUE(idle.lines.empty()) << "nothing runs, nothing is drawn";

    AndAction sequence(&budl);
    ActGoto go(&budl);
    Action::Child entry{&go, nullptr};
    sequence.setChildren(1, &entry);
    sequence.init(&target);
    marksTarget(sequence);
    go.cleanup();
    sequence.children[0].action = nullptr;  // the entry's action lives on the stack
}

TEST_F(BudlAITest, AnApproachDistanceKeepsTheBudlBackFromItsTarget) {
    Budl& target = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 0.0f});
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 50.0f});
    ActGoto::Initialiser far(nullptr, 220.0f, 100.0f);
    ActGoto go(&budl);
    go.init(&target);
    far.initialise(go);
    int status = Action::kContinue;
    for (int frame = 0; frame < 90 && status == Action::kContinue; ++frame) {
        status = go.exec();
        budl.position += budl.targetVelocity * kFrame;
        if (status == Action::kDone) {
            EXPECT_GE(ai::flatDistance(budl.position, target.position), 100.0f);
        }
    }
    EXPECT_EQ(status, Action::kDone);
    go.cleanup();
    far.target.reset();
}

// Arriving next to a target that stands on a ledge counts as a failure, not an arrival.
TEST_F(BudlAITest, AGotoNextToATargetFarAboveOrBelowFails) {
    const struct {
        float height;
        int status;
    } cases[] = {{15.0f, Action::kDone}, {25.0f, Action::kFailed}, {-25.0f, Action::kFailed}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Budl& target = born(Budl::kBlue, Vector3f{0.0f, c.height, 0.0f});
        Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 5.0f});
        ActGoto go(&budl);
        go.init(&target);
        go.setDefaults();
        EXPECT_EQ(go.exec(), c.status);
        go.cleanup();
        target.kill(false);
        budl.kill(false);
    }
}

// The adjust step places the Budl at 10 units from its target and turns it to face it, both in 8
// frames at 30 a second.
TEST_F(BudlAITest, AnAdjustPlacesTheBudlInFrontOfItsTargetFacingIt) {
    Budl& target = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 0.0f});
    Budl& budl = born(Budl::kRed, Vector3f{30.0f, 0.0f, 30.0f});
    budl.faceDirection = 0.0f;
    ActAdjust adjust(&budl);
    adjust.init(&target);
    adjust.setDefaults();
    gsys->frameDt = kFrame;
    int status = Action::kContinue;
    for (int frame = 0; frame < 8; ++frame) {
        status = adjust.exec();
        budl.position += budl.velocity * kFrame;
    }
    EXPECT_NEAR(ai::flatDistance(budl.position, target.position), 10.0f, 0.05f);
    const float towards = std::atan2(-budl.position.x, -budl.position.z);
    EXPECT_NEAR(angleDifference(towards, budl.faceDirection), 0.0f, 0.01f);
    if (status == Action::kContinue) status = adjust.exec();
    EXPECT_EQ(status, Action::kDone);
    adjust.cleanup();
    EXPECT_EQ(budl.adjusting, 0);
}

// A watch ends as failed once its target cannot be seen, and as done after its 50 to 69 frames.
TEST_F(BudlAITest, AWatchFailsWhenItsTargetHidesAndEndsAfterItsFrames) {
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 30.0f});
    Budl& seen = born(Budl::kBlue, Vector3f{20.0f, 0.0f, 0.0f});
    ActWatch watch(&budl);
    watch.init(&seen);
    int frames = 0;
    while (watch.exec() == Action::kContinue && frames < 100) ++frames;
    EXPECT_GE(frames, 50);
    EXPECT_LT(frames, 70);
    watch.cleanup();
    EXPECT_EQ(watch.target.get(), nullptr);

    watch.init(&seen);
    EXPECT_EQ(watch.exec(), Action::kContinue);
    seen.flags |= Creature::kAISuspended;
    EXPECT_EQ(watch.exec(), Action::kFailed);
    watch.cleanup();
}

TEST_F(BudlAITest, TheWandersDebugTextNamesItsState) {
    Budl& budl = born(Budl::kRed, Vector3f{});
    ActRandomBoid wander(&budl);
    const struct {
        int state;
        const char* text;
    } cases[] = {{0, "ランダム"}, {1, "Boid"}, {2, "停止"}};
    for (const auto& c : cases) {
        wander.state = c.state;
        char text[32] = {};
        wander.getInfo(text, sizeof text);
        EXPECT_STREQ(text, c.text) << "state " << c.state;
    }
}

TEST_F(BudlAITest, TheWhistleCallsOnlyTheBudletsStrictlyInsideItsRadius) {
    Budl& inside = born(Budl::kBlue, Vector3f{49.9f, 0.0f, 0.0f});
    Budl& edge = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 50.0f});
    inside.startFree(captain_);
    edge.startFree(captain_);
    captain_->cursorOffset = Vector3f{};
    captain_->whistleAt(50.0f);
    EXPECT_TRUE(inside.inState(BudlStateId::kLookAt));
    EXPECT_EQ(inside.leader, captain_);
    EXPECT_TRUE(edge.inState(BudlStateId::kNormal)) << "a Budl on the circle is not called";
    EXPECT_EQ(edge.mode, Budl::kFree);
}

TEST_F(BudlAITest, DismissingSendsEachColourToItsOwnSpotClearOfTheCaptain) {
    Budl* party[9];
    for (int i = 0; i < 9; ++i) party[i] = &born(i % 3, Vector3f{float(i) * 3.0f, 0.0f, 20.0f});
    std::int32_t before[3];
    std::copy(std::begin(ActFree::idleCounts), std::end(ActFree::idleCounts), before);
    captain_->dismiss();
    Vector3f spots[3];
    for (Budl* budl : party) {
        ASSERT_EQ(budl->mode, Budl::kFree);
        ASSERT_EQ(budl->topAction, TopAction::kFree);
        auto* free = static_cast<ActFree*>(budl->aiAction->currentChild());
        EXPECT_TRUE(free->toPoint);
        spots[budl->colour] = free->point;
    }
    EXPECT_EQ(captain_->plate->slotCount, 0);
    for (int j = 0; j < 3; ++j) {
        for (int k = j + 1; k < 3; ++k) EXPECT_GT(spots[j].distance(spots[k]), 18.0f) << j << " and " << k;
    }
    // The idle counter counts each of them once, by colour, until it follows again.
    for (int colour = 0; colour < 3; ++colour) EXPECT_EQ(ActFree::idleCounts[colour], before[colour] + 3) << colour;
    party[0]->aiAction->start(TopAction::kFormation, captain_);
    party[0]->aiAction->start(TopAction::kFormation, captain_);
    EXPECT_EQ(ActFree::idleCounts[0], before[0] + 2);
    for (Budl* budl : party) budl->aiAction->start(TopAction::kFormation, captain_);
    for (int colour = 0; colour < 3; ++colour) EXPECT_EQ(ActFree::idleCounts[colour], before[colour]) << colour;
}

// Four blues crowding the captain are sent to a spot that leaves their group's circle 18 clear of
// the captain's 15.
TEST_F(BudlAITest, DismissingBesideTheCaptainSendsTheGroupClearOfHim) {
    Budl* party[4];
    for (int i = 0; i < 4; ++i) party[i] = &born(Budl::kBlue, Vector3f{float(i) - 1.5f, 0.0f, 4.0f});
    const float r = 2.0f * 2.5f * party[0]->getBoundingRadius();  // the square root of 4 members
    captain_->dismiss();
    for (Budl* budl : party) {
        ASSERT_EQ(budl->topAction, TopAction::kFree);
        const auto* free = static_cast<ActFree*>(budl->aiAction->currentChild());
        EXPECT_NEAR(free->groupRadius, r, 1e-4f);
        EXPECT_GE(free->point.distance(captain_->position), 15.0f + r + 18.0f - 1e-3f);
    }
}

// Only a bomb rock makes a group of its own: a blue carrying anything else walks off with the
// blues. A Budl blown over is dismissed; one turning into a mushroom, or going under, is not.
TEST_F(BudlAITest, DismissingGroupsByBombRockAndLeavesTheMushroomChangeAlone) {
    Budl* blues[3];
    for (int i = 0; i < 3; ++i) blues[i] = &born(Budl::kBlue, Vector3f{float(i) * 3.0f, 0.0f, 20.0f});
    Budl& carrier = born(Budl::kBlue, Vector3f{9.0f, 0.0f, 20.0f});
    Budl& carried = born(Budl::kRed, Vector3f{-30.0f, 0.0f, 0.0f});
    carried.startFree(captain_);
    carrier.heldObject = &carried;  // something held that is no bomb rock
    Budl& blown = born(Budl::kYellow, Vector3f{0.0f, 0.0f, -20.0f});
    blown.transit(BudlStateId::kFlown);
    Budl& changing = born(Budl::kYellow, Vector3f{0.0f, 0.0f, -24.0f});
    changing.transit(BudlStateId::kKinokoChange);
    captain_->dismiss();
    carrier.heldObject = nullptr;
    const auto spot = [](Budl& budl) { return static_cast<ActFree*>(budl.aiAction->currentChild())->point; };
    ASSERT_EQ(carrier.mode, Budl::kFree);
    EXPECT_LT(spot(carrier).distance(spot(*blues[0])), 1e-4f) << "the carrier walks with the blues";
    EXPECT_EQ(blown.mode, Budl::kFree);
    EXPECT_EQ(changing.mode, Budl::kFormation);
    EXPECT_EQ(captain_->plate->slotCount, 1);
}

// The whistle catches a Budl going under (it becomes a sprout on its next step) and pops it out
// of the ground into the captain's care; a Budl of the other side is left to go under.
TEST_F(BudlAITest, TheWhistlePullsABudlGoingUnderBackOut) {
    Budl& going = born(Budl::kBlue, Vector3f{10.0f, 0.0f, 0.0f});
    going.startFree(captain_);
    going.leader = nullptr;
    going.transit(BudlStateId::kBury);
    Budl& other = born(Budl::kRed, Vector3f{-10.0f, 0.0f, 0.0f});
    other.startFree(captain_);
    other.transit(BudlStateId::kBury);
    other.player = captain_->playerIndex + 1;
    captain_->cursorOffset = Vector3f{};
    captain_->whistleAt(30.0f);
    EXPECT_TRUE(going.inState(BudlStateId::kAutoNuki));
    EXPECT_EQ(going.leader, captain_);
    EXPECT_TRUE(other.inState(BudlStateId::kBury));
}

// A party far beyond a hundred, as the creature limit allows, is dismissed to the last Budl.
class BudlBigPartyTest : public t::BudletWorldTest {
protected:
    BudlBigPartyTest() : BudletWorldTest(0) {}
    void configure() override {
        gsys->frameRateMode = 2;
        saved_ = gameCoreHooks();
        GameCoreHooks hooks = saved_;
        hooks.budlLimit = [] { return kLimit; };
        setGameCoreHooks(hooks);
    }
    void TearDown() override {
        BudletWorldTest::TearDown();
        setGameCoreHooks(saved_);
    }

    static constexpr int kLimit = 999;
    GameCoreHooks saved_;
};

TEST_F(BudlBigPartyTest, ADismissalLeavesNoneOfAHundredAndFiftyInTheParty) {
    constexpr int kParty = 150;
    usePool(kParty);
    captain_->position = Vector3f{};
    captain_->plate = ambrel::heapNew<CPlate>(gamecore::budlLimit());
    for (int i = 0; i < kParty; ++i) {
        Budl* budl = budls_->birthBudl();
        ASSERT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(Budl::kBlue);
        budl->position = Vector3f{float(i % 15) * 4.0f, 0.0f, 20.0f + float(i / 15) * 4.0f};
        budl->startFormation(captain_);
    }
    ASSERT_EQ(captain_->plate->slotCount, kParty);
    captain_->dismiss();
    EXPECT_EQ(captain_->plate->slotCount, 0);
    int free = 0;
    forEachBudl([&](Budl& budl) { free += budl.mode == Budl::kFree ? 1 : 0; });
    EXPECT_EQ(free, kParty);
}

// A follower in its slot beside a captain who has stood still long enough starts idling, but not
// while a cut scene plays.
TEST_F(BudlAITest, AFollowerInItsSlotIdlesOnlyWhenNoCutScenePlays) {
    MoviePlayer movies;
    MoviePlayer* saved = gameflow().moviePlayer;
    gameflow().moviePlayer = &movies;
    for (const int playing : {0, 1}) {
        movies.playing = playing;
        Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
        auto* crowd = budl.crowdAction();
        ASSERT_NE(crowd, nullptr);
        budl.position = crowd->slotPosition();
        captain_->targetVelocity = Vector3f{};
        // Beyond the random share of the wait (up to 5 s in the slot), so no draw decides it.
        captain_->idleTimer = captain_->parms().p49.value + 6.0f;
        budl.doAI();
        EXPECT_EQ(crowd->idling, playing == 0) << "cut scene playing " << playing;
        budl.startFree(captain_);
    }
    gameflow().moviePlayer = saved;
}

// In two-captain play a Budl of nobody's side joins the side of the captain it follows; one of a
// side keeps it.
TEST_F(BudlAITest, InTwoCaptainPlayAFollowerOfNoSideTakesItsCaptainsSide) {
    const BudlRules saved = Budl::rules;
    Budl::rules.twoCaptains = [] { return 1; };
    captain_->playerIndex = 1;
    Budl& free = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    EXPECT_EQ(free.player, 1);
    Budl& other = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 30.0f});
    other.startFree(captain_);
    other.player = 0;
    other.startFormation(captain_);
    EXPECT_EQ(other.player, 0);
    Budl::rules = saved;
    captain_->playerIndex = 0;
    Budl& single = born(Budl::kRed, Vector3f{0.0f, 0.0f, 40.0f});
    EXPECT_EQ(single.player, 0) << "one captain: every Budl is the player's";
}

// A follower that drinks and flowers moves from its old stage's count to the flower count; the
// counts never go below zero, also for a leaf (the leaf count goes down, not the bud count).
TEST_F(BudlAITest, AGrowingFollowerLeavesItsOwnStageCountAndCountsNeverGoNegative) {
    struct Case {
        int before;
        std::int32_t counts[3];
        std::int32_t expected[3];
    };
    const Case cases[] = {
        {0, {3, 0, 0}, {2, 0, 1}},  // a leaf: the leaf count goes down, the bud count stays at 0
        {1, {0, 2, 1}, {0, 1, 2}},
        {0, {0, 0, 0}, {0, 0, 1}},  // nothing counted: nothing goes below zero
    };
    for (const Case& c : cases) {
        std::int32_t stages[3] = {c.counts[0], c.counts[1], c.counts[2]};
        BudlGrowupState::countGrowth(stages, c.before);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(stages[i], c.expected[i]) << "stage " << i << " from " << c.before;
    }
    Budl& leaf = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    EXPECT_EQ(captain_->formationStages[0], 1);
    leaf.transit(BudlStateId::kGrowup);
    Msg open;
    open.type = Msg::kAnimKey;
    open.value = BaniKeyEvent::kFirstCue;
    leaf.currentState->procMsg(leaf, open);
    EXPECT_EQ(leaf.flowerStage, 2);
    EXPECT_EQ(captain_->formationStages[0], 0);
    EXPECT_EQ(captain_->formationStages[1], 0);
    EXPECT_EQ(captain_->formationStages[2], 1);
    leaf.startFree(captain_);
    EXPECT_EQ(captain_->formationStages[2], 0) << "leaving the party takes its flower out of the count";
}

TEST_F(BudlAITest, BudletsTakeFormationPointsInPriorityOrderAndCloseUpWhenOneLeaves) {
    CreatureFormation formation(captain_);
    formation.centre = Vector3f{0.0f, 0.0f, 0.0f};
    formation.radius = 40.0f;
    formation.usable = 4;
    for (int i = 0; i < 4; ++i) formation.points[i].offset = Vector3f{0.0f, 0.0f, -20.0f - 15.0f * float(i)};
    ASSERT_EQ(CreatureFormation::of(captain_), &formation);
    const int priorities[3] = {5, 1, 3};
    Budl* budl[3];
    for (int i = 0; i < 3; ++i) {
        budl[i] = &born(Budl::kRed, Vector3f{10.0f * float(i), 0.0f, -150.0f});
        budl[i]->pluckValue = priorities[i];
        budl[i]->aiAction->start(TopAction::kFormation, captain_);
    }
    for (int frame = 0; frame < 300; ++frame) {
        for (Budl* b : budl) tick(*b);
    }
    auto* first = static_cast<ActFormation*>(budl[0]->aiAction->currentChild());
    auto* second = static_cast<ActFormation*>(budl[1]->aiAction->currentChild());
    auto* third = static_cast<ActFormation*>(budl[2]->aiAction->currentChild());
    ASSERT_EQ(budl[0]->topAction, TopAction::kFormation);
    EXPECT_EQ(formation.numClients, 3);
    EXPECT_EQ(second->point, 0);  // priority 1
    EXPECT_EQ(third->point, 1);   // priority 3
    EXPECT_EQ(first->point, 2);   // priority 5
    for (int i = 0; i < 3; ++i) {
        const auto* action = static_cast<ActFormation*>(budl[i]->aiAction->currentChild());
        EXPECT_EQ(formation.points[action->point].owner.get(), budl[i]);
        EXPECT_LT(ai::flatDistance(budl[i]->position, formation.pointPosition(action->point)), 6.5f) << i;
        EXPECT_FALSE(action->pickUp);
    }
    // The front one leaves: the ones behind move up a point each.
    budl[1]->startFree(captain_);
    EXPECT_EQ(formation.numClients, 2);
    EXPECT_EQ(third->point, 0);
    EXPECT_EQ(first->point, 1);
    EXPECT_EQ(formation.points[0].owner.get(), budl[2]);
    EXPECT_EQ(formation.points[2].owner.get(), nullptr);
}

// Two clients on one point break the formation: taking a point reports any other standing there.
TEST_F(BudlAITest, TakingAPointAnotherClientStillHoldsIsReported) {
    CreatureFormation formation(captain_);
    formation.usable = 4;
    Budl& front = born(Budl::kRed, Vector3f{0.0f, 0.0f, -10.0f});
    Budl& back = born(Budl::kRed, Vector3f{0.0f, 0.0f, -12.0f});
    front.pluckValue = 1;
    back.pluckValue = 2;
    front.aiAction->start(TopAction::kFormation, captain_);
    back.aiAction->start(TopAction::kFormation, captain_);
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    t::StdoutCapture out;
    tick(front);
    auto* first = static_cast<ActFormation*>(front.aiAction->currentChild());
    ASSERT_EQ(first->point, 0);
    first->point = 1;  // the front client believes it stands where the next one will go
    tick(back);
    const std::string text = out.take();
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    EXPECT_NE(text.find("share same formPoint 1"), std::string::npos) << text;
    EXPECT_EQ(text.find("########################################"),
              text.rfind("########################################"))
        << "reported once: " << text;
}

// A Budl that starts to chat talks to every creature around it: one standing about turns to watch
// it, one chatting with another turns to it instead, one already chatting with it chats on, and an
// idle follower watches it too; a follower that is not idling takes no notice.
TEST_F(BudlAITest, AChattingBudlDrawsTheIdleBudletsAroundItToIt) {
    const auto freeSelect = [](Budl& budl) -> ActFreeSelect& {
        budl.startFree(nullptr);
        return static_cast<ActFree*>(budl.aiAction->currentChild())->select;
    };
    const auto chatWith = [](ActFreeSelect& select, Creature& partner) {
        select.waiting = false;
        select.act = ActFreeSelect::kTalk;
        select.talk.partner.set(&partner);
        select.talk.talking = true;
    };
    Budl& talker = born(Budl::kRed, Vector3f{0.0f, 0.0f, 40.0f});
    Budl& standing = born(Budl::kBlue, Vector3f{20.0f, 0.0f, 40.0f});
    Budl& other = born(Budl::kBlue, Vector3f{-20.0f, 0.0f, 80.0f});
    Budl& chatting = born(Budl::kYellow, Vector3f{-20.0f, 0.0f, 40.0f});
    Budl& answering = born(Budl::kYellow, Vector3f{0.0f, 0.0f, 60.0f});
    Budl& idleFollower = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    Budl& busyFollower = born(Budl::kRed, Vector3f{10.0f, 0.0f, 20.0f});
    ActFreeSelect& waits = freeSelect(standing);
    ActFreeSelect& chats = freeSelect(chatting);
    chatWith(chats, other);
    ActFreeSelect& answers = freeSelect(answering);
    chatWith(answers, talker);
    ActCrowd* idle = idleFollower.crowdAction();
    ActCrowd* busy = busyFollower.crowdAction();
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(busy, nullptr);
    idle->idling = true;
    idle->bore->init(nullptr);
    busy->bore->init(nullptr);

    // The nearest is the partner the talker turns to; the rest only hear it.
    talker.searchBuffer.insert(&standing, 20.0f);
    talker.searchBuffer.insert(&chatting, 21.0f);
    talker.searchBuffer.insert(&answering, 22.0f);
    talker.searchBuffer.insert(&idleFollower, 23.0f);
    talker.searchBuffer.insert(&busyFollower, 24.0f);
    ActFreeSelect& own = freeSelect(talker);
    own.waiting = false;
    own.act = ActFreeSelect::kTalk;
    own.talk.init(nullptr);
    ASSERT_EQ(own.talk.partner.get(), &standing);
    int frames = 0;
    while (!own.talk.talking && frames < 200) {
        EXPECT_EQ(own.talk.exec(), Action::kContinue);
        ++frames;
    }
    ASSERT_TRUE(own.talk.talking);

    EXPECT_FALSE(waits.waiting);
    EXPECT_EQ(waits.act, ActFreeSelect::kWatch);
    EXPECT_EQ(waits.watch.target.get(), &talker);
    EXPECT_EQ(chats.talk.partner.get(), &talker);
    EXPECT_FALSE(chats.talk.talking) << "it turns to the talker first";
    EXPECT_EQ(answers.talk.partner.get(), &talker);
    EXPECT_TRUE(answers.talk.talking) << "the talker's own partner chats on";
    EXPECT_EQ(idle->bore->act, ActFreeSelect::kWatch);
    EXPECT_EQ(idle->bore->watch.target.get(), &talker);
    EXPECT_TRUE(busy->bore->waiting);
    EXPECT_EQ(busy->bore->act, ActFreeSelect::kNoAct);
    talker.searchBuffer.clear();
}

using ListMgr = ambrel::test::ListObjectMgr;

// A watching Budl looks at the nearest boss; without one at the fastest of the nearest enemy, item
// and captain, and at a lone enemy only while it moves.
TEST_F(BudlAITest, AWatchLooksAtTheNearestBossElseAtWhatMovesMost) {
    ListMgr bosses;
    ListMgr enemies;
    ItemMgr items;
    ItemCreature* item = items.birth(ItemMgr::kSprout);
    ASSERT_NE(item, nullptr);
    Budl& watcher = born(Budl::kRed, Vector3f{0.0f, 0.0f, 0.0f});
    Budl& boss = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 200.0f});
    Budl& enemy = born(Budl::kBlue, Vector3f{40.0f, 0.0f, 0.0f});
    Budl& farEnemy = born(Budl::kBlue, Vector3f{0.0f, 0.0f, -80.0f});
    const auto place = [](Creature& c, const Vector3f& at, float speed) {
        c.position = at;
        c.velocity = Vector3f{speed, 0.0f, 0.0f};
        c.updateGridCells();
    };
    ActFreeSelect& select = *watcher.crowdAction()->bore;
    struct Case {
        bool boss, item, captain;
        float enemy, farEnemy, itemSpeed, captainSpeed;
        int expected;  // 0 none, 1 boss, 2 enemy, 3 item, 4 captain
        const char* what;
    };
    const Case cases[] = {
        {true, true, true, 90.0f, 0.0f, 50.0f, 50.0f, 1, "a boss, even a still one"},
        {false, true, true, 30.0f, 0.0f, 10.0f, 20.0f, 2, "the enemy moves fastest"},
        {false, true, true, 15.0f, 0.0f, 10.0f, 20.0f, 4, "the captain moves faster than the enemy"},
        {false, true, true, 5.0f, 0.0f, 30.0f, 20.0f, 3, "the item moves fastest"},
        {false, true, true, 0.0f, 0.0f, 0.0f, 0.0f, 4, "nothing moves: the captain"},
        {false, true, true, 0.0f, 90.0f, 0.0f, 10.0f, 4, "only the nearest enemy counts"},
        {false, false, false, 5.0f, 0.0f, 0.0f, 0.0f, 2, "a lone enemy that moves"},
        {false, false, false, 0.0f, 0.0f, 0.0f, 0.0f, 0, "a lone enemy that stands"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bosses.list.clear();
        if (c.boss) bosses.list.push_back(&boss);
        enemies.list = {&enemy, &farEnemy};
        dayBossMgr = c.boss ? &bosses : nullptr;
        dayTekiMgr = &enemies;
        itemMgr = c.item ? &items : nullptr;
        naviMgr = c.captain ? &*navis_ : nullptr;
        place(boss, Vector3f{0.0f, 0.0f, 200.0f}, 0.0f);
        place(enemy, Vector3f{40.0f, 0.0f, 0.0f}, c.enemy);
        place(farEnemy, Vector3f{0.0f, 0.0f, -80.0f}, c.farEnemy);
        place(*item, Vector3f{0.0f, 0.0f, 60.0f}, c.itemSpeed);
        place(*captain_, Vector3f{-50.0f, 0.0f, 0.0f}, c.captainSpeed);
        Creature* const expected[] = {nullptr, &boss, &enemy, item, captain_};
        EXPECT_EQ(select.somethingToWatch(), expected[c.expected]);
    }
    dayBossMgr = dayTekiMgr = nullptr;
    itemMgr = nullptr;
    naviMgr = nullptr;
}

// In a versus match a free Budl of one player that finds a Budl of the other player beside it on its
// own AI step starts fighting it, and says so on the port's line; a Budl of nobody's side is left be.
TEST_F(BudlAITest, InAVersusMatchFreeBudletsOfTwoPlayersFight) {
    const BudlRules saved = Budl::rules;
    Budl::rules.versusMatch = [] { return 1; };
    ListMgr bosses;
    ListMgr enemies;
    dayBossMgr = &bosses;
    dayTekiMgr = &enemies;
    Budl& blue = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 0.0f});
    Budl& yellow = born(Budl::kYellow, Vector3f{5.0f, 0.0f, 0.0f});
    blue.startFree(captain_);
    yellow.startFree(captain_);
    for (int frame = 0; frame < 10; ++frame) tick(blue);
    EXPECT_EQ(blue.mode, Budl::kFree) << "the shared yellow is nobody's rival";
    Budl& red = born(Budl::kRed, Vector3f{10.0f, 0.0f, 0.0f});
    red.startFree(captain_);
    t::StdoutCapture out;
    for (int frame = 0; frame < 10 && blue.mode != BudlMode::kAttack; ++frame) tick(blue);
    const std::string printed = out.take();
    EXPECT_EQ(blue.mode, BudlMode::kAttack);
    ASSERT_NE(blue.aiAction, nullptr);
    EXPECT_EQ(blue.aiAction->current, TopAction::kAttack);
    EXPECT_NE(printed.find("[PC Port] budl: player 0 attacks a Budl of player 1\n"), std::string::npos) << printed;
    dayBossMgr = dayTekiMgr = nullptr;
    Budl::rules = saved;
}

// Dry ground over x 0..100 and water over x 100..200, z 0..40, as the stage's map.
class WaterEdgeMap {
public:
    WaterEdgeMap() : map_(shape()) { mapMgr = &map_; }
    ~WaterEdgeMap() { mapMgr = nullptr; }
    WaterEdgeMap(const WaterEdgeMap&) = delete;
    WaterEdgeMap& operator=(const WaterEdgeMap&) = delete;

private:
    static Shape* shape() {
        constexpr int kWater = 5 << 29;  // the water attribute in the top bits of the code
        t::SampleModel m = t::sampleModel();
        m.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 0, 40}, {0, 0, 40}, {200, 0, 0}, {200, 0, 40}};
        m.collTris = {t::ModCollTri::through(m.vertices, 0, 1, 2), t::ModCollTri::through(m.vertices, 0, 2, 3),
                      t::ModCollTri::through(m.vertices, 1, 4, 5, kWater),
                      t::ModCollTri::through(m.vertices, 1, 5, 2, kWater)};
        m.withGrid = true;
        m.grid.min = {0.0f, 0.0f, 0.0f};
        m.grid.max = {200.0f, 0.0f, 40.0f};
        m.grid.cellsX = 4;
        m.grid.cellsZ = 1;
        m.grid.groups = {t::ModGridGroup{{0, 1, 2, 3}, {}}};
        m.grid.cells = {0, 0, 0, 0};
        return t::readModel(m.build());
    }
    MapMgr map_;
};

// A footprint only draws a smoke: at the finest optimisation level (where a Budl leaves them) a
// Budl walking the dry ground makes the simulation draws it makes at a coarser level (where it
// leaves none), and only the draw-only stream moves.
TEST_F(BudlAITest, FootprintsDrawNothingFromTheSimulationStream) {
    WaterEdgeMap map;
    struct Run {
        std::uint32_t simulation, draw;
    };
    const auto walk = [&](int level) {
        worldpass::optLevel = level;
        ambrel::det::reseedDay(1, 0);
        Budl& budl = born(Budl::kRed, Vector3f{10.0f, 0.0f, 20.0f});
        for (int frame = 0; frame < 300; ++frame) {
            budl.position.x = frame % 2 == 0 ? 10.0f : 90.0f;  // always far from its last step
            budl.update();
        }
        const Run run{ambrel::det::simulationStreamState(), ambrel::det::drawStreamState()};
        budl.kill(false);
        return run;
    };
    ambrel::det::setRunModes(true, false);
    const Run coarse = walk(1);
    const Run finest = walk(0);
    ambrel::det::setRunModes(false, false);
    worldpass::optLevel = worldpass::kStartOptLevel;
    EXPECT_EQ(finest.simulation, coarse.simulation);
    EXPECT_NE(finest.draw, coarse.draw);
}

// A footprint's smoke starts one unit above the Budl, rising and leaning a frame's step along its
// walk, at scale 1.
TEST_F(BudlAITest, AFootprintsSmokeRisesAndLeansAlongTheBudlsWalk) {
    struct Start {
        Vector3f at, direction;
        float scale;
    };
    struct RecordingSmoke final : KEffect {
        void emit(const Vector3f& at) override { starts.push_back(Start{at, {}, 0.0f}); }
        void emitDirected(const Vector3f& at, const Vector3f& direction, float scale) override {
            starts.push_back(Start{at, direction, scale});
        }
        std::vector<Start> starts;
    };
    WaterEdgeMap map;
    RecordingSmoke soil;
    GameEffectTable table;
    table.entries[3] = &soil;  // the smoke of the dry ground's kind 0
    struct Restore {
        GameEffectTable* table = GameCoreSection::effectTable;
        ~Restore() {
            GameCoreSection::effectTable = table;
            ambrel::det::setRunModes(false, false);
            worldpass::optLevel = worldpass::kStartOptLevel;
        }
    } restore;
    GameCoreSection::effectTable = &table;
    worldpass::optLevel = 0;
    ambrel::det::setRunModes(true, false);
    ambrel::det::reseedDay(1, 0);
    Budl& budl = born(Budl::kRed, Vector3f{10.0f, 0.0f, 20.0f});
    int checked = 0;
    for (int frame = 0; frame < 900 && checked < 3; ++frame) {
        // On the dry ground, always far from its last step.
        budl.position = Vector3f{frame % 2 == 0 ? 10.0f : 90.0f, 0.0f, 20.0f};
        budl.velocity = Vector3f{60.0f, 0.0f, -30.0f};
        budl.update();
        if (soil.starts.size() == std::size_t(checked)) continue;
        ASSERT_EQ(soil.starts.size(), std::size_t(checked) + 1);
        const Start& start = soil.starts.back();
        const Vector3f v = budl.velocity;
        ASSERT_NE(v.x, 0.0f);
        EXPECT_FLOAT_EQ(start.at.x, budl.position.x);
        EXPECT_FLOAT_EQ(start.at.y, budl.position.y + 1.0f);
        EXPECT_FLOAT_EQ(start.direction.x, 0.01667f * v.x);
        EXPECT_FLOAT_EQ(start.direction.y, 1.0f);
        EXPECT_FLOAT_EQ(start.direction.z, 0.01667f * v.z);
        EXPECT_FLOAT_EQ(start.scale, 1.0f);
        ++checked;
    }
    budl.kill(false);
    EXPECT_EQ(checked, 3) << "footprints left";
}

// With only blue Budlets allowed in water, the others following a captain who wades in stop at the
// water's edge, turned the way he faces, and walk on once he is out; blue ones and every Budl
// without the setting follow him in.
TEST_F(BudlAITest, OnlyBlueFollowersWadeInAfterTheirCaptain) {
    WaterEdgeMap map;
    const BudlRules saved = Budl::rules;
    static int bluesOnly = 0;
    Budl::rules.bluesOnlyWater = [] { return bluesOnly; };
    struct Case {
        int colour;
        int bluesOnly;
        bool wades;
    };
    for (const Case c : {Case{Budl::kRed, 1, false}, Case{Budl::kYellow, 1, false}, Case{Budl::kBlue, 1, true},
                         Case{Budl::kRed, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour << " blues only " << c.bluesOnly);
        bluesOnly = c.bluesOnly;
        captain_->position = Vector3f{170.0f, 0.0f, 20.0f};
        captain_->faceDirection = 1.0f;
        captain_->inWater = true;
        captain_->idleTimer = 0.0f;
        Vector3f still{};
        captain_->plate->place(captain_->position, 0.0f, still);
        Budl& budl = born(c.colour, Vector3f{10.0f, 0.0f, 20.0f});
        budl.faceDirection = 0.0f;
        float furthest = 0.0f;
        for (int frame = 0; frame < 300; ++frame) {
            tick(budl);
            furthest = std::max(furthest, budl.position.x);
        }
        EXPECT_EQ(furthest > 100.0f, c.wades) << "got as far as " << furthest;
        EXPECT_EQ(budl.crowdAction()->waterStop, !c.wades);
        if (!c.wades) {
            EXPECT_GT(furthest, 40.0f) << "the probes reach 60 ahead";
            EXPECT_NEAR(budl.faceDirection, captain_->faceDirection, 0.01f);
            EXPECT_EQ(budl.targetVelocity.length(), 0.0f);
            captain_->inWater = false;
            tick(budl);
            EXPECT_FALSE(budl.crowdAction()->waterStop);
            EXPECT_GT(budl.targetVelocity.length(), 0.0f) << "it walks on";
        }
        budl.startFree(captain_);
        budl.kill(false);
    }
    Budl::rules = saved;
}

// The first follower that brings something it holds along in the party raises the bomb's
// first-event flag once, noting its captain for the scene; an empty-handed one does not.
TEST_F(BudlAITest, TheFirstFollowerCarryingABombRaisesItsFlagOnce) {
    constexpr int kBombBackFlag = 18;
    PlayerState state;
    playerState = &state;
    naviMgr = &*navis_;
    ItemMgr items;
    ItemCreature* bomb = items.birth(ItemMgr::kSprout);
    ASSERT_NE(bomb, nullptr);
    Budl& empty = born(Budl::kYellow, Vector3f{30.0f, 0.0f, 30.0f});
    tick(empty);
    EXPECT_FALSE(state.demoFlags.isFlag(kBombBackFlag));
    EXPECT_EQ(navis_->demoNavi, nullptr);

    Budl& carrier = born(Budl::kYellow, Vector3f{-30.0f, 0.0f, 30.0f});
    carrier.heldObject = bomb;
    tick(carrier);
    EXPECT_TRUE(state.demoFlags.isFlag(kBombBackFlag));
    EXPECT_EQ(navis_->demoNavi, captain_);

    navis_->demoNavi = nullptr;
    Budl& second = born(Budl::kYellow, Vector3f{0.0f, 0.0f, 60.0f});
    second.heldObject = bomb;
    tick(second);
    EXPECT_EQ(navis_->demoNavi, nullptr) << "only once";
    carrier.heldObject = second.heldObject = nullptr;
    naviMgr = nullptr;
    playerState = nullptr;
}

bool sameColour(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Joining the captain's party (his plate or a creature's formation) fades the body from whatever
// colour it shows to its colour's tint, a mushroom Budl to the mushroom's, over 1.2 s.
TEST_F(BudlAITest, JoiningAPartyFadesTheBodyToItsColoursTint) {
    struct Case {
        int colour;
        bool mushroom;
        int action;
        Colour expected;
    };
    const Case cases[] = {
        {Budl::kBlue, false, TopAction::kCrowd, Budl::kTints[0]},
        {Budl::kRed, false, TopAction::kCrowd, Budl::kTints[1]},
        {Budl::kYellow, false, TopAction::kCrowd, Budl::kTints[2]},
        {Budl::kRed, true, TopAction::kCrowd, Budl::kMushroomTint},
        {Budl::kYellow, false, TopAction::kFormation, Budl::kTints[2]},
    };
    constexpr Colour kShown{250, 240, 10, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour << " " << c.mushroom << " " << c.action);
        Budl& budl = born(c.colour, Vector3f{0.0f, 0.0f, 30.0f});
        budl.startFree(captain_);
        budl.mushroomForm = c.mushroom ? 1 : 0;
        budl.tint = kShown;
        budl.tintBlend = 1.0f;
        if (c.action == TopAction::kCrowd) {
            budl.startFormation(captain_);
        } else {
            budl.aiAction->start(TopAction::kFormation, captain_);
        }
        ASSERT_EQ(budl.topAction, c.action);
        EXPECT_TRUE(sameColour(budl.tintFrom, kShown));
        EXPECT_TRUE(sameColour(budl.tintTo, c.expected));
        EXPECT_EQ(budl.tintBlend, 0.0f);
        for (int frame = 0; frame < 18; ++frame) budl.update();
        EXPECT_FALSE(sameColour(budl.tint, kShown)) << "half-way";
        EXPECT_FALSE(sameColour(budl.tint, c.expected)) << "half-way";
        for (int frame = 18; frame < 37; ++frame) budl.update();
        EXPECT_EQ(budl.tintBlend, 1.0f);
        EXPECT_TRUE(sameColour(budl.tint, c.expected));
        budl.mushroomForm = 0;
    }
}

// A follower leaving the party gives up the route search it still has running: its path finder
// slot goes (another Budl's stays) and so do its handle and flag.
TEST_F(BudlAITest, LeavingThePartyGivesUpThePendingRouteSearch) {
    AsyncPathFinder::releaseAll();
    Budl& leaving = born(Budl::kBlue, Vector3f{0.0f, 0.0f, 30.0f});
    Budl& staying = born(Budl::kRed, Vector3f{10.0f, 0.0f, 30.0f});
    const int handles[2] = {41, 42};
    Budl* owners[2] = {&leaving, &staying};
    for (int i = 0; i < 2; ++i) {
        AsyncPathFinder slot;
        slot.handle = handles[i];
        ASSERT_TRUE(AsyncPathFinder::add(slot));
        owners[i]->route.asyncHandle = handles[i];
        owners[i]->route.asyncPending = 1;
    }
    leaving.startFree(captain_);
    EXPECT_EQ(leaving.route.asyncHandle, 0);
    EXPECT_EQ(leaving.route.asyncPending, 0);
    ASSERT_EQ(AsyncPathFinder::slotCount, 1);
    EXPECT_EQ(AsyncPathFinder::slots[0].handle, handles[1]);
    EXPECT_EQ(staying.route.asyncHandle, handles[1]);
    staying.startFree(captain_);
    EXPECT_EQ(AsyncPathFinder::slotCount, 0);
    AsyncPathFinder::releaseAll();
}

}  // namespace
