// The Budlet: the buried records, the limited birth, the state machine and its states, the water
// rule's timing at each tick rate, death and removal back into the pool, and the hazards' motion.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/audio/se_system.h"
#include "game/screens/movie_player.h"
#include "game/screens/particle_generator.h"
#include "game/world/actions/act_crowd.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/budlet/bbudl_inf.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/vardo_debug.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_object.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/motion_records.h"
#include "tests/enemies/way_point_chain.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/shape_fixtures.h"
#include "tests/sysBrisel/world_fixtures.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
using S = BudlStateId;

constexpr float kFrame = 1.0f / 30.0f;

bool finite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class BudletTest : public t::BudletWorldTest {
protected:
    BudletTest() : BudletWorldTest(kPool) {}
    void configure() override { gsys->frameRateMode = 2; }
    void releaseOthers() override { BudlMgr::plucking = BudlMgr::onionReleasing = false; }

    Budl& born(int colour = Budl::kRed) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        budl->startFormation(captain_);
        ++GameStat::formation.values[colour];
        GameStat::update();
        return *budl;
    }
    static void key(Budl& budl, int type) {
        BaniKeyEvent event;
        event.type = type;
        budl.animationKey(event);
    }
    int dyingEntries() const {
        int dying = 0;
        for (int i = 0; i < budls_->maxObjects; ++i) dying += budls_->status[i] == MonoObjectMgr::kDying ? 1 : 0;
        return dying;
    }

    static constexpr int kPool = 60;
};

// A sprout's record keeps its position truncated towards zero and repairs a colour or stage that is
// out of range, logging each repair.
TEST(BuriedBudlRecord, StoresTruncatedCoordinatesAndRepairsItsPackedByte) {
    t::ScopedTestSystem system;
    const auto savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;  // the repairs are logged
    BBudlInf stored;
    stored.pos = Vector3f{-12.7f, 3.9f, 250.2f};
    stored.colour = 2;
    stored.stage = 1;
    std::uint8_t bytes[BBudlInf::kStoredSize] = {};
    RamStream writer(bytes, sizeof(bytes));
    stored.save(writer);
    EXPECT_EQ(writer.getPosition(), BBudlInf::kStoredSize);
    const std::uint8_t expected[] = {0xFF, 0xF4, 0x00, 0x03, 0x00, 0xFA, 0x06};
    EXPECT_EQ(std::string(bytes, bytes + 7), std::string(expected, expected + 7));

    struct Case {
        std::uint8_t packed;
        int colour, stage, logLines;
    };
    const Case cases[] = {{0x06, 2, 1, 0}, {0x0B, 0, 2, 1}, {0x0F, 0, 0, 2}, {0x03, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.packed));
        bytes[6] = c.packed;
        RamStream reader(bytes, sizeof(bytes));
        BBudlInf loaded;
        t::StdoutCapture capture;
        loaded.load(reader);
        const std::string printed = capture.take();
        EXPECT_EQ(loaded.pos.x, -12.0f);
        EXPECT_EQ(loaded.pos.y, 3.0f);
        EXPECT_EQ(loaded.pos.z, 250.0f);
        EXPECT_EQ(loaded.colour, c.colour);
        EXPECT_EQ(loaded.stage, c.stage);
        int lines = 0;
        for (char ch : printed) lines += ch == '\n' ? 1 : 0;
        EXPECT_EQ(lines, c.logLines) << printed;
    }
    gsys->debugPrint = savedPrint;
}

// A sprout's colour and stage go into its record and back into the next day's sprout; any other
// object in their place stops the game.
TEST(BuriedBudlRecord, CarriesASproutsColourAndStageAndRefusesOtherObjects) {
    t::ScopedTestSystem system;
    ItemMgr items;
    ItemCreature* sprout = items.birth(ItemMgr::kSprout);
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    ASSERT_TRUE(sprout != nullptr && onion != nullptr);
    sprout->colour = 1;
    sprout->flowerStage = 2;
    BBudlInf record;
    record.store(*sprout);
    EXPECT_EQ(record.colour, 1);
    EXPECT_EQ(record.stage, 2);
    sprout->colour = sprout->flowerStage = 0;
    record.restore(*sprout);
    EXPECT_EQ(sprout->colour, 1);
    EXPECT_EQ(sprout->flowerStage, 2);
    EXPECT_NE(t::panicMessageOf([&] { record.store(*onion); }), "");
    EXPECT_NE(t::panicMessageOf([&] { record.restore(*onion); }), "");
    EXPECT_EQ(onion->flowerStage, 0);
}

// The machine holds the 33 states under their ids and names; a birth enters NORMAL twice, and only
// NORMAL lets the Budl take up work.
TEST_F(BudletTest, TheStateTableAndTheBirthIntoNormal) {
    Budl& budl = born();
    ASSERT_NE(budl.stateMachine, nullptr);
    EXPECT_EQ(budl.stateMachine->count, 33);
    EXPECT_EQ(budl.stateMachine->registeredIndex(32), -1);
    const struct {
        int id;
        const char* name;
    } names[] = {{S::kNormal, "NORMAL"},   {S::kFlick, "FLICK"},       {S::kDrown, "DROWN"},
                 {S::kPressed, "PRESSED"}, {S::kFallTolm, "FALLTOLM"}, {S::kEmotion, "EMOTION"}};
    for (const auto& n : names) {
        auto* state = static_cast<BudlState*>(budl.stateMachine->state(n.id));
        ASSERT_NE(state, nullptr) << n.name;
        EXPECT_STREQ(state->name, n.name);
        EXPECT_EQ(state->allowsWork(), n.id == S::kNormal) << n.name;
        EXPECT_EQ(state->allowsContactWork(), n.id == S::kNormal) << n.name;
    }
    EXPECT_EQ(budl.stateId, S::kNormal);
    EXPECT_EQ(budl.stateMachine->lastStateId, S::kNormal);
    EXPECT_EQ(budl.health, 100.0f);
    EXPECT_GE(budl.baseRadius, 6.0f);
    EXPECT_LE(budl.baseRadius, 10.0f);
    EXPECT_EQ(budl.colourModel, &BudlMgr::modelSets[Budl::kRed]);
}

// Births stop at the creature limit of Budlets in play and in the Onions, except for a pluck, which
// may take one more; an Onion releasing a Budl does not count it twice.
TEST_F(BudletTest, BirthsStopAtTheLimitExceptForAPluck) {
    GameStat::free.values[0] = 99;
    GameStat::update();
    EXPECT_NE(budls_->birth(), nullptr) << "99 in play";
    GameStat::free.values[0] = 100;
    GameStat::update();
    EXPECT_EQ(budls_->birth(), nullptr) << "100 in play";
    BudlMgr::plucking = true;
    EXPECT_NE(budls_->birth(), nullptr) << "a pluck at the limit";
    GameStat::free.values[0] = 101;
    GameStat::update();
    EXPECT_EQ(budls_->birth(), nullptr) << "a pluck beyond the limit";
    BudlMgr::plucking = false;
    GameStat::free.values[0] = 100;
    GameStat::update();
    BudlMgr::onionReleasing = true;
    EXPECT_NE(budls_->birth(), nullptr) << "the Onion's own Budl";
}

// Wet frames before a red Budl drowns: (p62 + int(p63 r)) times 4, 2 or 1 at 120, 60 and 30 ticks.
TEST_F(BudletTest, TheDrowningDelayScalesWithTheFrameRateMode) {
    const struct { int mode, factor; } modes[] = {{0, 4}, {1, 2}, {2, 1}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(ViewBudl::frameFactor(m.mode), m.factor);
        EXPECT_EQ(ViewBudl::drownFrames(30, 10, 0.0f, m.mode), 30 * m.factor);
        EXPECT_EQ(ViewBudl::drownFrames(30, 10, 0.99f, m.mode), 39 * m.factor);
        gsys->frameRateMode = m.mode;
        auto& budl = static_cast<ViewBudl&>(born(Budl::kRed));
        CollTriangle water;
        water.mapCode = int(5u << 29);
        water.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
        budl.groundTriangle = &water;
        int frames = 0;
        while (!budl.inState(S::kDrown) && frames < 1000) {
            budl.updateWater();
            ++frames;
        }
        EXPECT_GE(frames, 30 * m.factor);
        EXPECT_LE(frames, 40 * m.factor);
        auto& blue = static_cast<ViewBudl&>(born(Budl::kBlue));
        blue.groundTriangle = &water;
        for (int i = 0; i < 200; ++i) blue.updateWater();
        EXPECT_TRUE(blue.inState(S::kNormal)) << "a blue Budl swims";
        budl.groundTriangle = blue.groundTriangle = nullptr;
    }
}

// Coming out of the ground starts from rest: the pull, its wait and the pop-out clear both velocities
// and the collision push.
TEST_F(BudletTest, ComingOutOfTheGroundStartsFromRest) {
    for (const int state : {S::kNukare, S::kNukareWait, S::kAutoNuki}) {
        SCOPED_TRACE(state);
        Budl& budl = born();
        budl.velocity = budl.targetVelocity = budl.pushVelocity = Vector3f{3.0f, 1.0f, -2.0f};
        budl.transit(state);
        EXPECT_EQ(budl.velocity.length() + budl.targetVelocity.length() + budl.pushVelocity.length(), 0.0f);
        budl.kill(false);
    }
}

// Fifty Budlets born into a formation, looking at their captain and touching it, then killed by
// every path (removal, the dying motion's end, the shrinking of DEAD): no pool entry stays dying.
TEST_F(BudletTest, FiftyBirthsAndFiftyKillsLeaveNoEntryDying) {
    for (int i = 0; i < 50; ++i) {
        Budl& budl = born(i % 3);
        budl.lookCreature.set(captain_);
        budl.touched.set(captain_);
        ASSERT_GE(budl.formationSlot(), 0);
    }
    EXPECT_EQ(budls_->getSize(), 50);
    int path = 0;
    for (int round = 0; round < 200 && budls_->getSize() > 0; ++round) {
        forEachBudl([&](Budl& budl) {
            if (budl.inState(S::kNormal)) {
                switch (path++ % 3) {
                    case 0:
                        budl.kill(false);
                        return;
                    case 1:
                        budl.transit(S::kDying);
                        key(budl, BaniKeyEvent::kFinished);
                        break;
                    default:
                        budl.health = 0.0f;  // NORMAL sends it to DEAD
                        break;
                }
            }
            budl.stateMachine->exec(budl);
        });
    }
    EXPECT_EQ(budls_->getSize(), 0);
    EXPECT_EQ(dyingEntries(), 0);
    EXPECT_EQ(budls_->killed, 50);
    EXPECT_EQ(captain_->refCount, 0) << "the looks and touches are let go";
}

// The swim towards the captain steers by at most 30 units per second squared and holds a velocity
// that is already the wanted one (a zero difference is no direction).
// The neck's turn step against the whole remainder formula: a head close to its aim holds, the
// rest moves a twentieth of the way, wrapping at 2 pi.
TEST(BudlHeadTurn, TheTurnStepIsTheRemainderFormulaToTheBit) {
    constexpr float kTwoPi = 6.28318531f;
    constexpr float kLimit = 0.15707964f;
    const auto formula = [&](float angle, float wanted) {
        float diff = std::fmod(wanted - angle, kTwoPi);
        if (diff > kTwoPi / 2.0f) diff -= kTwoPi;
        if (diff < -kTwoPi / 2.0f) diff += kTwoPi;
        if (std::fabs(diff) < kLimit) return angle;
        const float a = std::fmod(angle + 0.05f * diff, kTwoPi);
        return a < 0.0f ? a + kTwoPi : a;
    };
    const float below = std::nextafter(kLimit, 0.0f);
    const float nan = std::nanf("");
    const struct {
        float angle, wanted;
    } cases[] = {
        {0.0f, 0.0f},    {-0.0f, 0.0f},        {0.0f, below},         {0.0f, -below},        {0.0f, kLimit},
        {0.0f, -kLimit}, {1.0f, 1.0f + below}, {1.0f, 1.0f - kLimit}, {6.2f, 0.0f},          {0.05f, 6.25f},
        {3.0f, -3.0f},   {kTwoPi, 0.0f},       {2.0943952f, 3.5f},    {5.2359877f, -1.0f},   {0.0f, 1.5f},
        {4.0f, 40.0f},   {nan, 0.0f},          {0.0f, nan},           {0.1f, 0.1f + kTwoPi}, {-0.1f, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ViewBudl::turnToward(c.angle, c.wanted)),
                  std::bit_cast<std::uint32_t>(formula(c.angle, c.wanted)))
            << c.angle << " towards " << c.wanted;
    }
}

TEST(BudlDrown, TheSwimStepNeverDividesByAZeroDifference) {
    const Vector3f still = BudlDrownState::swimStep(Vector3f{}, Vector3f{}, kFrame);
    EXPECT_TRUE(finite(still));
    EXPECT_EQ(still.length(), 0.0f);
    const Vector3f at = BudlDrownState::swimStep(Vector3f{5.0f, 0.0f, 0.0f}, Vector3f{5.0f, 0.0f, 0.0f}, kFrame);
    EXPECT_TRUE(finite(at));
    EXPECT_FLOAT_EQ(at.x, 5.0f);
    const Vector3f toward = BudlDrownState::swimStep(Vector3f{}, Vector3f{100.0f, 0.0f, 0.0f}, kFrame);
    EXPECT_NEAR(toward.x, 30.0f * kFrame, 1e-5f);
}

// A triangle whose every edge faces straight back (a broken mesh) still gives an edge plane of its
// own; the ordinary choice is plane 2, then 1, then 0.
TEST(BudlCliff, TheEdgePlaneChoiceNeverFallsBackToMinusOne) {
    CollTriangle t;
    for (auto& plane : t.edgePlanes) plane.normal = Vector3f{0.0f, 0.0f, -1.0f};
    const int degenerate = BudlCliffState::chooseEdgePlane(t, 0.0f, 1.0f);
    EXPECT_GE(degenerate, 0);
    EXPECT_LE(degenerate, 2);
    t.edgePlanes[0].normal = Vector3f{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(BudlCliffState::chooseEdgePlane(t, 0.0f, 1.0f), 0);
    t.edgePlanes[1].normal = Vector3f{1.0f, 0.0f, 0.0f};
    EXPECT_EQ(BudlCliffState::chooseEdgePlane(t, 0.0f, 1.0f), 1);
    t.edgePlanes[2].normal = Vector3f{0.0f, 0.0f, 1.0f};
    EXPECT_EQ(BudlCliffState::chooseEdgePlane(t, 0.0f, 1.0f), 2);
}

// A scripted run through the hazards: a whistled Budl drowning at its captain's feet, a pressed,
// a burning, a bubbled and a flicked one; every position stays a number and the timers end them.
TEST_F(BudletTest, AScriptedHazardRunKeepsEveryPositionFinite) {
    Budl& drowning = born();
    drowning.position = captain_->position;
    drowning.transit(S::kDrown);
    auto* drown = static_cast<BudlDrownState*>(drowning.currentState);
    drown->whistled = 1;
    drowning.waterFrames = 1;
    Budl& pressed = born();
    pressed.stateTimer = 2.0f;
    pressed.transit(S::kPressed);
    Budl& burning = born(Budl::kBlue);
    burning.transit(S::kFired);
    Budl& bubbled = born();
    bubbled.transit(S::kBubble);
    Budl& flicked = born();
    flicked.flickPower = 100.0f;
    flicked.flickAngle = 1.0f;
    flicked.transit(S::kFlick);
    Budl* all[] = {&drowning, &pressed, &burning, &bubbled, &flicked};
    for (int tick = 0; tick < 150; ++tick) {
        for (Budl* budl : all) {
            if (budl->stateMachine == nullptr) continue;
            budl->stateMachine->exec(*budl);
            budl->position += budl->velocity * kFrame;
            ASSERT_TRUE(finite(budl->position)) << budl->currentState->name << " at tick " << tick;
            ASSERT_TRUE(finite(budl->targetVelocity)) << budl->currentState->name << " at tick " << tick;
        }
        if (tick == 10) key(flicked, BaniKeyEvent::kFinished);  // the flight ends
        if (tick == 20) key(flicked, BaniKeyEvent::kFinished);  // it lies down
        if (tick == 60) key(flicked, BaniKeyEvent::kFinished);  // it has got up
    }
    EXPECT_TRUE(pressed.inState(S::kNormal)) << "the press time ran out";
    EXPECT_FLOAT_EQ(pressed.scale.y, 1.0f);
    EXPECT_TRUE(burning.inState(S::kDying)) << "FIRED ends after p55 seconds";
    EXPECT_TRUE(bubbled.inState(S::kDying));
    EXPECT_TRUE(flicked.inState(S::kNormal)) << "up again after its lying time";
    EXPECT_TRUE(drowning.inState(S::kDrown));
}

// A Budl's parameters: its own set, read by the short way for the Budl class itself; any other set,
// or none, gives the defaults.
TEST_F(BudletTest, ABudlReadsItsOwnParametersAndTheDefaultsForAnyOtherSet) {
    Budl& budl = born();
    CreatureProp* const given = budl.props;
    BudlProp own;
    own.budlProps.p01.value = 7.0f;
    CreatureProp other;
    const BudlProp defaults;
    const struct {
        CreatureProp* props;
        const BudlProp* read;  // null: the defaults
    } cases[] = {{&own, &own}, {&other, nullptr}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        budl.props = c.props;
        if (c.read != nullptr) {
            EXPECT_EQ(&budl.parms(), c.read);
        } else {
            EXPECT_NE(static_cast<const CreatureProp*>(&budl.parms()), c.props);
            EXPECT_EQ(budl.parms().budlProps.p01.value, defaults.budlProps.p01.value);
        }
    }
    budl.props = given;
}

}  // namespace

namespace {

// No sprout is planted near the first Onion of a colour, near the ship or on a work object's ground.
TEST_F(BudletTest, OnionsAndTheShipKeepTheirGroundFreeOfSprouts) {
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* onion = items.birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    onion->colour = 1;
    onion->position = Vector3f{100.0f, 0.0f, 0.0f};
    Budl& budl = born();
    EXPECT_FALSE(budl.isBuryPointFree(Vector3f{140.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{160.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{-100.0f, 0.0f, 0.0f}));
    // A work object keeps its own ground free: a hinder rock the way it will be pushed.
    workObjectMgr = newOnGameHeap<WorkObjectMgr>();
    auto* rock = static_cast<HinderRock*>(workObjectMgr->birth(1, 3));
    rock->position = Vector3f{-100.0f, 0.0f, 100.0f};
    rock->target = Vector3f{-100.0f, 0.0f, -100.0f};
    rock->startAI(0);
    EXPECT_FALSE(budl.isBuryPointFree(Vector3f{-100.0f, 0.0f, 0.0f})) << "on the rock's way";
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{-300.0f, 0.0f, 0.0f}));
    workObjectMgr = nullptr;
    itemMgr = nullptr;
}

// A gate keeps the ground within 100 of it, across the ground, free of sprouts.
TEST_F(BudletTest, AGateKeepsItsGroundFreeOfSprouts) {
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* gate = items.birth(22);  // "sluice soft"
    ASSERT_NE(gate, nullptr);
    gate->position = Vector3f{0.0f, 0.0f, 300.0f};
    Budl& budl = born();
    EXPECT_FALSE(budl.isBuryPointFree(Vector3f{60.0f, 50.0f, 370.0f}));  // 92 away, whatever the height
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{0.0f, 0.0f, 200.0f}));
    EXPECT_TRUE(budl.isBuryPointFree(Vector3f{80.0f, 0.0f, 370.0f}));
    itemMgr = nullptr;
}

}  // namespace

namespace {

// A sprout hides its shadow in the AI states of being pulled and growing, can be plucked in states
// 6 to 8, and picks its growth sound by whether it carries a sound object.
TEST(SproutHooks, ShadowPluckAndGrowthSoundFollowTheAIState) {
    ItemCreature sprout(nullptr);
    sprout.objType = ItemMgr::kSprout;
    for (int state = 0; state < 16; ++state) {
        SCOPED_TRACE(state);
        sprout.aiState = state;
        EXPECT_EQ(sprout.needShadow(), state != 3 && state != 11 && state != 12 && state != 14);
        EXPECT_EQ(sprout.isPluckable(), state >= 6 && state <= 8);
    }
    EXPECT_EQ(ItemCreature::growSoundRow(1, true, true), 205);
    EXPECT_EQ(ItemCreature::growSoundRow(1, true, false), -1);
    EXPECT_EQ(ItemCreature::growSoundRow(2, false, false), 266);
    EXPECT_EQ(ItemCreature::growSoundRow(0, false, false), -1);
}

// A sound key of a sprout's growth motion plays its growth sound at its place (a sprout without a
// sound context of its own); a key of value 0 plays nothing.
TEST(SproutHooks, AGrowthSoundKeyPlaysTheGrowthSoundAtTheSprout) {
    t::ScopedTestSystem system;
    std::optional<SeSystem> sounds;
    sounds.emplace();
    BudlHeadItem sprout(nullptr);
    sprout.position = Vector3f{12.0f, 3.0f, -7.0f};
    BaniKeyEvent key;
    key.type = BaniKeyEvent::kEventKey0;
    key.value = 0;
    sprout.onKeyEvent(key);
    EXPECT_EQ(sounds->spareIndex, 0);
    key.value = 3;
    sprout.onKeyEvent(key);
    ASSERT_EQ(sounds->spareIndex, 1) << "one sound";
    EXPECT_EQ(sounds->spares[0].eventType, 6);
    EXPECT_FLOAT_EQ(sounds->spares[0].fixedPos.x, 12.0f);
    EXPECT_FLOAT_EQ(sounds->spares[0].fixedPos.z, -7.0f);
}

}  // namespace

namespace {

// The captain's whistle reaches a drowning Budl: it swims towards its captain, speeding up by 30
// units per second squared, never faster than half-way between its walk and run speeds.
TEST_F(BudletTest, AWhistledDrowningBudlSwimsToItsCaptain) {
    captain_->position = Vector3f{};
    captain_->cursorOffset = Vector3f{};
    Budl& budl = born(Budl::kRed);
    budl.position = Vector3f{60.0f, 0.0f, 0.0f};
    budl.transit(S::kDrown);
    budl.waterFrames = 1;
    auto& drown = *static_cast<BudlDrownState*>(budl.currentState);
    ASSERT_EQ(drown.phase, 1);
    budl.stateMachine->exec(budl);
    EXPECT_EQ(budl.targetVelocity.length(), 0.0f) << "not whistled: it stays where it is";
    captain_->whistleAt(100.0f);
    EXPECT_EQ(drown.whistled, 1);
    const float most = budl.speedFor(0.5f);
    for (int tick = 1; tick <= 300; ++tick) {
        budl.stateMachine->exec(budl);
        ASSERT_TRUE(budl.inState(S::kDrown));
        EXPECT_LT(budl.targetVelocity.x, 0.0f);
        EXPECT_NEAR(budl.targetVelocity.length(), std::min(most, 30.0f * kFrame * float(tick)), 1.0f) << tick;
    }
}

}  // namespace

namespace {

// A mushroom Budl keeps clear of another one closer than 50, at 0.3 of its speed range; with no
// other mushroom Budl around (and no enemy to wander about) it stands.
TEST_F(BudletTest, MushroomBudletsKeepClearOfEachOther) {
    Budl& a = born();
    Budl& b = born();
    a.position = Vector3f{};
    b.position = Vector3f{20.0f, 0.0f, 5.0f};
    a.transit(S::kKinoko);
    b.transit(S::kKinoko);
    ASSERT_TRUE(a.isKinoko());
    ASSERT_TRUE(b.isKinoko());
    a.stateMachine->exec(a);
    EXPECT_EQ(a.targetVelocity.length(), 0.0f) << "alone";
    a.searchBuffer.init(4);
    a.searchBuffer.insert(&b, 20.0f);
    a.stateMachine->exec(a);
    EXPECT_LT(a.targetVelocity.x, 0.0f) << "away from the other";
    EXPECT_NEAR(a.targetVelocity.length(), a.speedFor(0.3f), 1e-3f);
    a.searchBuffer.clear();
}

// A Budl is born following the captain it came for (mode 1), the party's plate taking it only when
// it joins.
TEST_F(BudletTest, ABudlIsBornFollowingItsCaptain) {
    Budl* budl = budls_->birthBudl();
    ASSERT_NE(budl, nullptr);
    budl->mode = Budl::kFree;
    budl->leader = nullptr;
    budl->resetForBirth(captain_);
    EXPECT_EQ(budl->mode, Budl::kFormation);
    EXPECT_EQ(budl->leader, captain_);
    EXPECT_EQ(budl->owner, captain_);
    EXPECT_EQ(budl->formationSlot(), -1);
    budl->startFormation(captain_);
    EXPECT_GE(budl->formationSlot(), 0) << "joining takes a slot";
}

// Versus owners and rivals: blue plays for player 0, red for player 1, yellow for nobody; Budlets of
// two players fight, shared ones never; a free mushroom Budl is every normal one's rival except
// while it changes or is flicked, and a stuck one is nobody's.
TEST_F(BudletTest, VersusOwnersAndRivals) {
    const BudlRules saved = Budl::rules;
    Budl::rules.versusMatch = [] { return 1; };
    Budl& blue = born(Budl::kBlue);
    Budl& red = born(Budl::kRed);
    Budl& yellow = born(Budl::kYellow);
    Budl& otherBlue = born(Budl::kBlue);
    EXPECT_EQ(blue.player, 0);
    EXPECT_EQ(red.player, 1);
    EXPECT_EQ(yellow.player, -1);
    const struct {
        const char* name;
        Budl& a;
        Budl& b;
        bool rivals;
    } pairs[] = {{"blue and red", blue, red, true},
                 {"red and blue", red, blue, true},
                 {"two blues", blue, otherBlue, false},
                 {"blue and the shared yellow", blue, yellow, false},
                 {"the shared yellow and red", yellow, red, false}};
    for (const auto& p : pairs) EXPECT_EQ(p.a.isRival(p.b), p.rivals) << p.name;
    // Outside a versus match the players do not fight.
    Budl::rules.versusMatch = nullptr;
    EXPECT_FALSE(blue.isRival(red));
    // The free mushroom.
    Budl& mushroom = born(Budl::kRed);
    mushroom.mushroomForm = 1;
    EXPECT_TRUE(blue.isRival(mushroom));
    EXPECT_TRUE(mushroom.isRival(blue));
    mushroom.transit(S::kKinokoChange);
    EXPECT_FALSE(blue.isRival(mushroom)) << "changing";
    EXPECT_FALSE(mushroom.isRival(blue)) << "changing";
    mushroom.transit(S::kNormal);
    mushroom.stickTarget = captain_;
    EXPECT_FALSE(blue.isRival(mushroom)) << "stuck";
    mushroom.stickTarget = nullptr;
    Budl::rules = saved;
}

// In a versus match a Budl finds a rival Budl of the other player within its reach as work, and a
// shared one never.
TEST_F(BudletTest, InAVersusMatchABudlFindsTheOtherPlayersBudlToFight) {
    const BudlRules saved = Budl::rules;
    Budl::rules.versusMatch = [] { return 1; };
    Budl& blue = born(Budl::kBlue);
    Budl& red = born(Budl::kRed);
    blue.position = Vector3f{};
    red.position = Vector3f{10.0f, 0.0f, 0.0f};
    Creature* target = nullptr;
    EXPECT_EQ(blue.findWork(target), 1);
    EXPECT_EQ(target, &red);
    red.player = -1;  // shared
    target = nullptr;
    EXPECT_EQ(blue.findWork(target), 0);
    Budl::rules = saved;
}

// A Budl takes an enemy it may attack as work: each visible, living one within its reach of the
// last taken replaces it, so the manager's order counts; a pool is walked directly and gives the
// one any manager's steps give.
TEST_F(BudletTest, ABudlTakesTheEnemyAPoolGivesAsAnyManagersStepsGiveIt) {
    // No pool: it walks the pool's objects through the manager's steps.
    class Steps : public ObjectMgr {
    public:
        explicit Steps(MonoObjectMgr& pool) : pool_(pool) {}
        Creature* getObject(int index) override { return pool_.getObject(index); }
        int getFirst() override { return pool_.getFirst(); }
        int getNext(int index) override { return pool_.getNext(index); }
        bool isDone(int index) override { return pool_.isDone(index); }

    private:
        MonoObjectMgr& pool_;
    };
    const struct {
        const char* what;
        float x;
        bool visible;
        float health;
    } cases[] = {
        {"near", 20.0f, true, 1.0f},          {"out of view", 10.0f, false, 1.0f},
        {"dead", 10.0f, true, 0.0f},          {"farther, within its radius of the near one", 30.0f, true, 1.0f},
        {"beyond reach", 400.0f, true, 1.0f}, {"let go by its pool", 5.0f, true, 1.0f},
    };
    t::RecordingMgr enemies(6, ObjectKind::Teki);
    std::vector<t::RecordingCreature*> placed;
    for (const auto& c : cases) {
        t::RecordingCreature* enemy = enemies.spawn(Vector3f{c.x, 0.0f, 0.0f});
        ASSERT_NE(enemy, nullptr) << c.what;
        enemy->visible = c.visible;
        enemy->health = c.health;
        placed.push_back(enemy);
    }
    enemies.kill(placed.back());
    Budl& budl = born();
    budl.position = Vector3f{};
    ObjectMgr* const saved = dayTekiMgr;
    Steps steps(enemies);
    for (ObjectMgr* mgr : {static_cast<ObjectMgr*>(&enemies), static_cast<ObjectMgr*>(&steps)}) {
        dayTekiMgr = mgr;
        Creature* target = nullptr;
        EXPECT_EQ(budl.findWork(target), 1) << (mgr == &enemies ? "the pool" : "the steps");
        EXPECT_EQ(target, placed[3]) << (mgr == &enemies ? "the pool" : "the steps");
    }
    dayTekiMgr = saved;
}

// The blues-only water rule: a red Budl that does not follow its captain into water goes back to its
// last dry point four times (a stale point 40 units further on), the fifth time to the nearest way
// point; following a captain who stands in water it always uses the dry point. A blue Budl, or one
// in a state the rule skips, is left alone.
TEST_F(BudletTest, TheBluesOnlyRulePutsAWetBudlBackOnDryLand) {
    const BudlRules saved = Budl::rules;
    Budl::rules.bluesOnlyWater = [] { return 1; };
    t::WayPointChain points(200.0f, 100.0f);
    Budl& red = born(Budl::kRed);
    const Vector3f dry{50.0f, 0.0f, 0.0f};
    red.hasDryPos = 1;
    red.lastDryPos = dry;
    for (int contact = 1; contact <= 4; ++contact) {
        SCOPED_TRACE(contact);
        red.position = Vector3f{20.0f, 0.0f, 0.0f};
        red.velocity = Vector3f{5.0f, 0.0f, 0.0f};
        red.waterFrames = 3;
        red.dryFrames = contact == 4 ? 21 : 0;
        ASSERT_TRUE(red.keepOutOfWater());
        // The fourth point was stale: moved 40 units on, away from the Budl.
        EXPECT_FLOAT_EQ(red.position.x, contact == 4 ? 90.0f : 50.0f);
        EXPECT_EQ(red.velocity.length(), 0.0f);
        EXPECT_EQ(red.waterFrames, 0);
        EXPECT_EQ(red.dryFrames, 0);
    }
    red.position = Vector3f{20.0f, 0.0f, 0.0f};
    ASSERT_TRUE(red.keepOutOfWater());
    EXPECT_FLOAT_EQ(red.position.x, 200.0f) << "the nearest way point";
    EXPECT_EQ(red.hasDryPos, 0);
    EXPECT_EQ(red.waterReturns, 0);

    // Following a captain who stands in water: the dry point, every time.
    CollTriangle wet;
    wet.mapCode = std::int32_t(5u << 29);
    captain_->groundTriangle = &wet;
    red.hasDryPos = 1;
    red.lastDryPos = dry;
    for (int contact = 0; contact < 6; ++contact) {
        red.position = Vector3f{20.0f, 0.0f, 0.0f};
        ASSERT_TRUE(red.keepOutOfWater());
        EXPECT_FLOAT_EQ(red.position.x, 50.0f) << contact;
    }
    EXPECT_EQ(red.waterReturns, 0);
    captain_->groundTriangle = nullptr;

    Budl& blue = born(Budl::kBlue);
    blue.hasDryPos = 1;
    blue.position = Vector3f{20.0f, 0.0f, 0.0f};
    EXPECT_FALSE(blue.keepOutOfWater());
    EXPECT_FALSE(red.keepOutOfWater(S::kFlying)) << "thrown";
    Budl::rules.bluesOnlyWater = nullptr;
    EXPECT_FALSE(red.keepOutOfWater()) << "the rule is off";
    Budl::rules = saved;
}

// A plucked Budl comes out at its top joint and a thrown bomb leaves from its head top: both follow
// the Budl every tick with no frame drawn (a quick load's replay draws none).
TEST_F(BudletTest, TheTopJointsFollowTheBudlWithNoFrameDrawn) {
    t::ServedFiles files;
    files.add("objects/joints.mod", t::sampleModel().build());
    Shape* shape = gsys->loadShape("objects/joints.mod", true);
    ASSERT_NE(shape, nullptr);
    Shape* const saved = BudlMgr::modelSets[Budl::kRed].shape;
    BudlMgr::modelSets[Budl::kRed].shape = shape;
    Budl& budl = born();
    for (const Vector3f at : {Vector3f{100.0f, 0.0f, 50.0f}, Vector3f{-30.0f, 5.0f, 200.0f}}) {
        budl.position = at;
        budl.update();
        // The sample model's root sits at the origin, its second joint 10 above it.
        EXPECT_NEAR(budl.topPos.x, budl.position.x, 1e-3f);
        EXPECT_NEAR(budl.topPos.y, budl.position.y, 1e-3f);
        EXPECT_NEAR(budl.topPos.z, budl.position.z, 1e-3f);
        EXPECT_NEAR(budl.headTopPos.x, budl.position.x, 1e-3f);
        EXPECT_NEAR(budl.headTopPos.y, budl.position.y + 14.0f * budl.scale.y, 1e-3f);
        EXPECT_NEAR(budl.headTopPos.z, budl.position.z, 1e-3f);
    }
    BudlMgr::modelSets[Budl::kRed].shape = saved;
}

}  // namespace

namespace {

// PUSH keeps pushing while the Budl faces along its captain's push (dot product 0.4 or more) and
// the captain's stick is held longer than 0.1; a captain that pushes nothing ends it at once.
TEST_F(BudletTest, APushingBudlStopsWhenItFacesAwayFromItsCaptainsPush) {
    struct Case {
        const char* what;
        Vector3f push;
        float facing;
        Vector3f stick;
        bool done;
    };
    const Case cases[] = {
        {"facing the push", {0.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 1.0f}, false},
        {"at 60 degrees", {0.0f, 0.0f, 1.0f}, 1.0472f, {0.0f, 0.0f, 1.0f}, false},
        {"at 70 degrees", {0.0f, 0.0f, 1.0f}, 1.2217f, {0.0f, 0.0f, 1.0f}, true},
        {"facing back", {1.0f, 0.0f, 0.0f}, 4.7124f, {1.0f, 0.0f, 0.0f}, true},
        {"a captain pushing nothing", {}, 0.0f, {0.0f, 0.0f, 1.0f}, true},
        {"the stick at 0.1", {0.0f, 0.0f, 1.0f}, 0.0f, {0.0f, 0.0f, 0.1f}, true},
    };
    for (const Case& c : cases) {
        Budl& budl = born();
        captain_->pushDir = c.push;
        captain_->lastStick = c.stick;
        budl.faceDirection = c.facing;
        budl.transit(S::kPush);
        ASSERT_TRUE(budl.inState(S::kPush)) << c.what;
        auto& push = *static_cast<BudlPushState*>(budl.currentState);
        EXPECT_FALSE(push.done) << c.what;
        budl.stateMachine->exec(budl);
        EXPECT_EQ(push.done, c.done) << c.what;
        budl.transit(S::kNormal);
    }
}

// A Budl that starts walking with nothing of its own to look at looks at one of its captain's two
// points, the captain or its cursor, each about half the time.
TEST_F(BudletTest, AWalkingBudlLooksAtItsCaptainOrItsCursor) {
    captain_->position = Vector3f{10.0f, 0.0f, 20.0f};
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 80.0f};
    Budl& budl = born();
    int atCaptain = 0, atCursor = 0;
    for (int i = 0; i < 200; ++i) {
        budl.hasLookAt = false;
        budl.startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
        ASSERT_TRUE(budl.hasLookAt);
        EXPECT_EQ(budl.isLooking, 1);
        const float z = budl.lookAtPoint.z;
        atCaptain += z == 20.0f ? 1 : 0;
        atCursor += z == 100.0f ? 1 : 0;
    }
    EXPECT_EQ(atCaptain + atCursor, 200);
    EXPECT_GT(atCaptain, 60);
    EXPECT_GT(atCursor, 60);

    // The look follows the captain's point as the captain walks on.
    budl.lookCreature.reset();
    budl.hasLookAt = false;
    budl.startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
    const bool onCursor = budl.lookAtPoint.z == 100.0f;
    captain_->position = Vector3f{-40.0f, 0.0f, 60.0f};
    budl.update();
    ASSERT_TRUE(budl.hasLookAt);
    EXPECT_EQ(budl.lookAtPoint.x, -40.0f);
    EXPECT_EQ(budl.lookAtPoint.z, onCursor ? 140.0f : 60.0f);
}

// The debug dump: its long form adds the flower stage and colour, the mushroom line, the formation
// line and the whistle booking; both name the running child. A Budl holding anything but a bomb
// is reported; a reference taken on a dead Budl is logged.
TEST_F(BudletTest, TheLongDumpAddsItsLinesAndADeadBudlsReferenceIsLogged) {
    const auto savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;
    Budl& budl = born();
    const char* const longOnly[] = {"info fl 0 col 1---", " kinoko = no", "<form> md ", "fluteBooking = -"};
    for (const bool full : {false, true}) {
        Budl::detailedDump = full;
        t::StdoutCapture capture;
        budl.dumpInfo();
        const std::string printed = capture.take();
        for (const char* line : longOnly) EXPECT_EQ(printed.find(line) != std::string::npos, full) << line << printed;
        EXPECT_EQ(printed.find("no curr action"), std::string::npos) << printed;
        EXPECT_NE(printed.find("_stickToObject=none"), std::string::npos) << printed;
    }
    Budl::detailedDump = false;
    // Holding anything but a bomb is reported with both dumps.
    Budl& other = born();
    for (const bool wrong : {false, true}) {
        budl.heldObject = wrong ? &other : nullptr;
        t::StdoutCapture capture;
        budl.update();
        const std::string printed = capture.take();
        EXPECT_EQ(printed.find(" HOLDS ! ") != std::string::npos, wrong) << printed;
        EXPECT_EQ(printed.find("**** ==========") != std::string::npos, wrong);
    }
    budl.heldObject = nullptr;
    for (const bool alive : {true, false}) {
        budl.health = alive ? 100.0f : 0.0f;
        t::StdoutCapture capture;
        budl.addCnt();
        budl.subCnt();
        EXPECT_EQ(capture.take().find("dead budl addCnt! ") != std::string::npos, !alive);
    }
    gsys->debugPrint = savedPrint;
}

// A look that goes on (a look point, the looking flag and a look creature) turns to the creature's
// 'head' part when its collision parts have one, and follows that part; else to its position.
TEST_F(BudletTest, AGoingLookTurnsToTheHeadPartOfItsCreature) {
    captain_->position = Vector3f{10.0f, 0.0f, 20.0f};
    Budl& budl = born();
    CollPart head;
    head.id = FourCharId("head");
    head.centre = Vector3f{10.0f, 30.0f, 20.0f};
    CollInfo parts;
    parts.parts = &head;
    parts.partCount = parts.capacity = 1;
    CollInfo* const before = captain_->collInfo;
    for (const bool withHead : {true, false}) {
        captain_->collInfo = withHead ? &parts : before;
        budl.lookCreature.set(captain_);
        budl.hasLookAt = true;
        budl.isLooking = 1;
        budl.startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
        EXPECT_EQ(budl.lookAtPoint.y, withHead ? 30.0f : 0.0f) << withHead;
    }
    captain_->collInfo = &parts;
    budl.startMotion(BudlMotion::kWalk, BudlMotion::kWalk, false, false);
    head.centre = Vector3f{-5.0f, 35.0f, 40.0f};
    budl.update();
    EXPECT_EQ(budl.lookAtPoint.y, 35.0f);
    EXPECT_EQ(budl.lookAtPoint.x, -5.0f);
    parts.parts = nullptr;
    captain_->collInfo = before;
}

}  // namespace

namespace {

// Outside deterministic play a Budl that speeds up leans: its drawn up axis tilts in the direction
// of the movement sample's lean, by the lean's length; a Budl stuck to something does not lean.
TEST_F(BudletTest, ASpeedingBudlLeansByItsMovementSample) {
    ambrel::resetMotionRecords();
    t::HeadlessGraphics gfx;
    System::FrameCounter counter;
    System::FrameCounter* const saved = gsys->frameCounter;
    gsys->frameCounter = &counter;
    Budl& budl = born();
    budl.position = Vector3f{};
    float speed = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        ++counter.frame;
        speed += 20.0f;
        budl.position.x += speed * kFrame;
        budl.refresh(gfx);
    }
    const ambrel::LeanState* lean = ambrel::trailSample(&budl, budl.position.x, budl.position.z, kFrame, counter.frame);
    ASSERT_NE(lean, nullptr);
    const float length = std::hypot(lean->leanX, lean->leanZ);
    ASSERT_GT(length, 0.01f);
    const Vector3f up{budl.worldMatrix.m[0][1], budl.worldMatrix.m[1][1], budl.worldMatrix.m[2][1]};
    const Vector3f wanted{std::sin(length) * lean->leanX / length, std::cos(length),
                          std::sin(length) * lean->leanZ / length};
    EXPECT_NEAR(up.x, wanted.x * budl.scale.y, 1e-4f);
    EXPECT_NEAR(up.y, wanted.y * budl.scale.y, 1e-4f);
    EXPECT_NEAR(up.z, wanted.z * budl.scale.y, 1e-4f);

    Budl& other = born();
    budl.stickTarget = &other;
    ++counter.frame;
    budl.position.x += speed * kFrame;
    budl.refresh(gfx);
    EXPECT_NEAR(budl.worldMatrix.m[0][1], 0.0f, 1e-6f) << "stuck: no lean";
    budl.stickTarget = nullptr;
    gsys->frameCounter = saved;
    ambrel::resetMotionRecords();
}

// The AI debug display labels a follower with its move mode's letter and its slot, coloured by how
// settled it is, above it by its slot; nothing without the display.
TEST_F(BudletTest, TheAIDebugDisplayLabelsAFollowerWithItsMoveAndSlot) {
    struct LabelRecorder : t::HeadlessGraphics {
        int printAt(Font* /*font*/, const Vector3f* at, int /*x*/, int /*y*/, const char* format, ...) override {
            char text[64];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            labels.push_back({text, primaryColour, at != nullptr ? at->y : -1.0f});
            return 0;
        }
        struct Label {
            std::string text;
            Colour colour;
            float height;
        };
        std::vector<Label> labels;
    };
    Font font;
    font.glyphs.assign(256, Font::Glyph{});  // every glyph there, none wide
    Font* const savedFont = std::exchange(gsys->consoleFont, &font);
    Budl& budl = born();
    ActCrowd* crowd = budl.crowdAction();
    ASSERT_NE(crowd, nullptr);
    budl.position = Vector3f{0.0f, 5.0f, 0.0f};
    crowd->moveMode = 2;
    crowd->settleState = 2;
    for (const bool shown : {false, true}) {
        AIPerf::vardoDebug = shown;
        LabelRecorder gfx;
        budl.refresh(gfx);
        if (!shown) {
            EXPECT_TRUE(gfx.labels.empty());
            continue;
        }
        ASSERT_EQ(gfx.labels.size(), 1u);
        EXPECT_EQ(gfx.labels[0].text, "C" + std::to_string(budl.formationSlot()));
        EXPECT_EQ(gfx.labels[0].colour.g, 10);
        EXPECT_FLOAT_EQ(gfx.labels[0].height, 55.0f + 2.0f * float(budl.formationSlot()));
    }
    AIPerf::vardoDebug = false;
    gsys->consoleFont = savedFont;
}

// EMOTION ends with its motion (key 0) back in NORMAL with no emotion; a Budl with no emotion left
// goes back by itself. A called Budl (LOOKAT) turns toward its captain on its motion's key, and
// after its motion ends joins the formation.
TEST_F(BudletTest, AnEmotionEndsWithItsMotionAndACalledBudlJoinsItsCaptain) {
    for (const int emotion : {1, 3, 6, 2}) {
        SCOPED_TRACE(emotion);
        Budl& budl = born();
        budl.emotion = std::uint8_t(emotion);
        budl.transit(BudlStateId::kEmotion);
        budl.update();
        EXPECT_TRUE(budl.inState(BudlStateId::kEmotion));
        key(budl, BaniKeyEvent::kFinished);
        EXPECT_TRUE(budl.inState(BudlStateId::kNormal));
        EXPECT_EQ(budl.emotion, Budl::kNoEmotion);
        budl.emotion = std::uint8_t(emotion);
        budl.transit(BudlStateId::kEmotion);
        budl.emotion = Budl::kNoEmotion;
        budl.update();
        EXPECT_TRUE(budl.inState(BudlStateId::kNormal));
        budl.kill(false);
    }
    captain_->position = Vector3f{0.0f, 0.0f, 100.0f};
    Budl& called = born();
    called.position = Vector3f{};
    called.faceDirection = 3.0f;  // facing away
    called.startFree(captain_);
    called.transit(BudlStateId::kLookAt);
    for (int tick = 0; tick < 12; ++tick) called.update();
    const float facing = called.faceDirection;
    key(called, BaniKeyEvent::kFirstCue);
    called.update();
    EXPECT_NE(called.faceDirection, facing) << "turns toward the captain";
    EXPECT_TRUE(called.inState(BudlStateId::kLookAt));
    key(called, BaniKeyEvent::kFinished);
    called.update();
    EXPECT_TRUE(called.inState(BudlStateId::kNormal));
    EXPECT_EQ(called.mode, Budl::kFormation);
    EXPECT_EQ(called.leader, captain_);
}

// A Budl whistled during its damage reaction only books the call and joins the formation when the
// reaction ends; one whistled out of a celebration has its full round of celebrations next time.
TEST_F(BudletTest, TheWhistleBooksADamagedBudlAndEndsACelebrationForGood) {
    captain_->position = Vector3f{};
    captain_->cursorOffset = Vector3f{};
    Budl& hurt = born();
    hurt.position = Vector3f{5.0f, 0.0f, 0.0f};
    hurt.startFree(captain_);
    hurt.leader = nullptr;
    hurt.inDamage = 1;
    captain_->whistleAt(30.0f);
    EXPECT_TRUE(hurt.inState(BudlStateId::kNormal)) << "not called yet";
    EXPECT_EQ(hurt.mode, Budl::kFree);
    EXPECT_EQ(hurt.leader, captain_);
    EXPECT_EQ(hurt.fluteBooking, 1);
    key(hurt, BaniKeyEvent::kFinished);  // the damage motion ends
    EXPECT_EQ(hurt.inDamage, 0);
    EXPECT_EQ(hurt.mode, Budl::kFormation);
    EXPECT_EQ(hurt.fluteBooking, 0);
    hurt.kill(false);

    constexpr int kCelebration = 9;
    // The motion ends it takes from entering the celebration back to NORMAL.
    const auto endsToNormal = [](Budl& budl) {
        int ends = 0;
        while (budl.inState(BudlStateId::kEmotion) && ends < 10) {
            key(budl, BaniKeyEvent::kFinished);
            ++ends;
        }
        return ends;
    };
    Budl& glad = born();
    glad.position = Vector3f{5.0f, 0.0f, 0.0f};
    glad.emotion = kCelebration;
    glad.transit(BudlStateId::kEmotion);
    const int fullRound = endsToNormal(glad);
    EXPECT_EQ(fullRound, 5) << "the watch and four celebrations";
    glad.emotion = kCelebration;
    glad.transit(BudlStateId::kEmotion);
    key(glad, BaniKeyEvent::kFinished);
    key(glad, BaniKeyEvent::kFinished);
    ASSERT_TRUE(glad.inState(BudlStateId::kEmotion));
    captain_->whistleAt(30.0f);
    EXPECT_TRUE(glad.inState(BudlStateId::kLookAt));
    glad.transit(BudlStateId::kNormal);
    glad.emotion = kCelebration;
    glad.transit(BudlStateId::kEmotion);
    EXPECT_EQ(endsToNormal(glad), fullRound);
}

// On the first course a ship part within the demo distance of a Budl (in its demo-check slice)
// raises the first ship part's flag with its captain as the demo's; farther away, on another
// course or with the flag set, nothing.
TEST_F(BudletTest, AShipPartNearABudlOnTheFirstCourseRaisesItsFirstEncounter) {
    PlayerState* const savedState = playerState;
    naviMgr = &*navis_;
    PelletMgr pellets;
    pelletMgr = &pellets;
    PelletConfig shipPart;
    shipPart.kind.value = PelletConfig::kShipPart;
    auto* part = static_cast<Pellet*>(pellets.birth());
    ASSERT_NE(part, nullptr);
    part->config = &shipPart;
    struct Case {
        int course;
        float distance;
        bool raised;
    };
    for (const Case& c : {Case{0, 100.0f, true}, Case{0, 400.0f, false}, Case{1, 100.0f, false}}) {
        SCOPED_TRACE(testing::Message() << c.course << " " << c.distance);
        PlayerState state;
        GameSetupSection::registerDemoFlags(state.demoFlags);
        playerState = &state;
        stage_.courseId = static_cast<std::uint16_t>(c.course);
        naviMgr->demoNavi = nullptr;
        Budl& budl = born();
        budl.position = Vector3f{};
        part->position = Vector3f{c.distance, 0.0f, 0.0f};
        budl.update();
        EXPECT_EQ(state.demoFlags.isFlag(12), c.raised);
        EXPECT_EQ(naviMgr->demoNavi, c.raised ? captain_ : nullptr);
        budl.kill(false);
    }
    stage_.courseId = 0;
    playerState = savedState;
    pelletMgr = nullptr;
    naviMgr = nullptr;
}

// With the level of detail on, a Budl that the last drawing measured beyond 1200 of the camera
// holds its head still; nearer, or not measured yet, it turns toward its look.
TEST_F(BudletTest, AFarBudlHoldsItsHeadStillWithTheLevelOfDetail) {
    ASSERT_TRUE(AIPerf::lod);
    for (const float distance : {500.0f, 2000.0f, Budl::kNotMeasured}) {
        SCOPED_TRACE(distance);
        Budl& budl = born();
        budl.faceDirection = 0.0f;
        budl.lookAtPoint = budl.position + Vector3f{100.0f, 0.0f, 0.0f};  // a quarter turn aside
        budl.hasLookAt = true;
        budl.lookFollows = Budl::kLookFixed;
        budl.neckYaw = 0.0f;
        budl.cameraDistance = distance;
        budl.update();
        EXPECT_EQ(budl.neckYaw != 0.0f, distance != 2000.0f);
        budl.kill(false);
    }
}

// While a cut scene plays with the near-ship bit raised only the Budlets within 100 of the ship
// move and are drawn; without the cut scene every Budl does.
TEST_F(BudletTest, ACutSceneAtTheShipMovesOnlyTheBudletsAroundIt) {
    ItemMgr items;
    itemMgr = &items;
    ItemCreature* ship = items.birth(ObjectKind::Ufo);
    ASSERT_NE(ship, nullptr);
    ship->position = Vector3f{};
    MoviePlayer movies;
    MoviePlayer* const savedMovies = gameflow().moviePlayer;
    gameflow().moviePlayer = &movies;
    budlMgr->updateFlags |= BudlMgr::kNearShipOnly;
    Budl& near = born();
    Budl& far = born();
    near.position = Vector3f{0.0f, 0.0f, 90.0f};
    far.position = Vector3f{0.0f, 0.0f, 120.0f};
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        movies.playing = playing ? 1 : 0;
        EXPECT_TRUE(static_cast<ViewBudl&>(near).takesPart());
        EXPECT_EQ(static_cast<ViewBudl&>(far).takesPart(), !playing);
    }
    near.kill(false);
    far.kill(false);
    gameflow().moviePlayer = savedMovies;
    itemMgr = nullptr;
}

// With no look left, a head that has relaxed within 0.1 of straight ahead snaps straight.
TEST_F(BudletTest, AHeadWithNoLookLeftSnapsStraightOnceRelaxed) {
    Budl& budl = born();
    budl.hasLookAt = false;
    budl.isLooking = 0;
    budl.lookCreature.reset();
    budl.neckYaw = 0.05f;
    budl.neckPitch = 6.2831855f - 0.05f;  // a little below level, wrapped
    budl.update();
    EXPECT_EQ(budl.neckYaw, 0.0f);
    EXPECT_EQ(budl.neckPitch, 0.0f);
    budl.kill(false);
}

// A swallowed Budl lies across the mouth part that holds it (unit scale, a quarter turn about the
// part's z axis, at the part's centre); one clinging to a tube takes the tube's frame where it is.
TEST_F(BudletTest, ASwallowedOrClingingBudlIsDrawnInItsHoldersFrame) {
    t::HeadlessGraphics gfx;
    Budl& budl = born();
    Budl& holder = born();
    CollPart mouth;
    mouth.centre = Vector3f{5.0f, 12.0f, -3.0f};
    mouth.jointMatrix.makeIdentity();
    for (int r = 0; r < 3; ++r) mouth.jointMatrix.m[r][r] = 2.0f;  // a scaled joint
    CollPart::refreshInverseView.makeIdentity();
    budl.swallowPart = &mouth;
    budl.transit(BudlStateId::kSwallowed);
    budl.refresh(gfx);
    const Matrix4f& m = budl.worldMatrix;
    EXPECT_FLOAT_EQ(m.m[0][3], 5.0f);
    EXPECT_FLOAT_EQ(m.m[1][3], 12.0f);
    EXPECT_FLOAT_EQ(m.m[1][0], 1.0f) << "x along the part's y";
    EXPECT_FLOAT_EQ(m.m[0][1], -1.0f) << "y along the part's -x";
    EXPECT_FLOAT_EQ(m.m[2][2], 1.0f);

    budl.transit(BudlStateId::kNormal);
    budl.swallowPart = nullptr;
    CollPart tube;
    tube.type = CollPart::kTubeToNext;
    budl.stickTarget = &holder;
    budl.stickPart = &tube;
    budl.attachMatrix.makeIdentity();
    budl.attachMatrix.m[0][0] = budl.attachMatrix.m[1][1] = 0.0f;  // the tube's frame: x and y swapped
    budl.attachMatrix.m[0][1] = budl.attachMatrix.m[1][0] = 1.0f;
    budl.scale = Vector3f{1.0f, 1.0f, 1.0f};
    budl.position = Vector3f{40.0f, 7.0f, 9.0f};
    budl.refresh(gfx);
    EXPECT_FLOAT_EQ(m.m[1][0], 1.0f);
    EXPECT_FLOAT_EQ(m.m[0][1], 1.0f);
    EXPECT_FLOAT_EQ(m.m[0][3], 40.0f);
    EXPECT_FLOAT_EQ(m.m[1][3], 7.0f);
    budl.stickTarget = nullptr;
    budl.stickPart = nullptr;
}

// The debug cross, arrow and marker go through the camera's view; the arrow is orange, its shaft
// one length along the normalised direction and its head two lines back from the tip. A mark sets
// the effect's flag 0x10.
TEST(BudlDebugDrawing, CrossAndArrowLinesAndTheEffectMark) {
    t::RecordingGraphics gfx;
    Camera camera;
    camera.view.makeIdentity();
    camera.view.m[0][3] = 7.0f;  // a view the lines must be drawn under
    gfx.setCamera(&camera);
    const auto near = [](const Vector3f& a, const Vector3f& b) {
        return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
    };

    drawCross(gfx, Vector3f{10.0f, 2.0f, -4.0f}, 3.0f);
    ASSERT_EQ(gfx.lines.size(), 2u);
    EXPECT_TRUE(near(gfx.lines[0].from, Vector3f{7.0f, 2.0f, -4.0f}) &&
                near(gfx.lines[0].to, Vector3f{13.0f, 2.0f, -4.0f}));
    EXPECT_TRUE(near(gfx.lines[1].from, Vector3f{10.0f, 2.0f, -7.0f}) &&
                near(gfx.lines[1].to, Vector3f{10.0f, 2.0f, -1.0f}));
    EXPECT_FLOAT_EQ(gfx.lines[0].matrix.m[0][3], 7.0f);

    gfx.clearRecord();
    drawArrow(gfx, Vector3f{1.0f, 0.0f, 1.0f}, Vector3f{0.0f, 0.0f, 5.0f}, 20.0f);
    ASSERT_EQ(gfx.lines.size(), 3u);
    EXPECT_TRUE(near(gfx.lines[0].from, Vector3f{1.0f, 0.0f, 1.0f}) &&
                near(gfx.lines[0].to, Vector3f{1.0f, 0.0f, 21.0f}));
    for (const auto& line : gfx.lines) {
        EXPECT_EQ(line.colour.r, 255);
        EXPECT_EQ(line.colour.g, 125);
        EXPECT_EQ(line.colour.b, 0);
        EXPECT_EQ(line.colour.a, 255);
        EXPECT_FLOAT_EQ(line.matrix.m[0][3], 7.0f);
    }
    for (int i : {1, 2}) {
        EXPECT_TRUE(near(gfx.lines[i].from, Vector3f{1.0f, 0.0f, 21.0f}));
        EXPECT_LT(gfx.lines[i].to.z, 21.0f);  // back from the tip, to either side
    }
    EXPECT_LT((gfx.lines[1].to.x - 1.0f) * (gfx.lines[2].to.x - 1.0f), 0.0f);
    gfx.clearRecord();
    drawArrow(gfx, Vector3f{}, Vector3f{}, 20.0f);
    EXPECT_TRUE(gfx.lines.empty());

    // Without a map the marker's post stands on the point itself: 50 up, in its colour.
    ASSERT_EQ(mapMgr, nullptr);
    drawMarker(gfx, Vector3f{3.0f, 12.0f, 4.0f}, Colour{0, 200, 255, 255}, "goto");
    ASSERT_EQ(gfx.lines.size(), 1u);
    EXPECT_TRUE(near(gfx.lines[0].from, Vector3f{3.0f, 12.0f, 4.0f}) &&
                near(gfx.lines[0].to, Vector3f{3.0f, 62.0f, 4.0f}));
    EXPECT_EQ(gfx.lines[0].colour.g, 200);
    EXPECT_EQ(gfx.lines[0].colour.r, 0);
    EXPECT_FLOAT_EQ(gfx.lines[0].matrix.m[0][3], 7.0f);

    zen::particleGenerator generator;
    generator.state = zen::GeneratorParams::kCreated;
    markEffect(&generator);
    EXPECT_EQ(generator.state, zen::GeneratorParams::kCreated | 0x10u);
    markEffect(nullptr);
}

}  // namespace
