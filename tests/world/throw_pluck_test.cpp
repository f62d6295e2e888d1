// The captain's throw and pluck, driven through the captain's states as the pad drives them: the
// choice of the Budl to grab, its flight towards the cursor at every frame rate, the pluck reach
// and the pull, and the colour wheel's choice.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "game/audio/command_ports.h"
#include "game/audio/seq_track.h"
#include "game/audio/sound_interface.h"
#include "game/port/achievements.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/world/actions/action.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/colour_wheel.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_command_states.h"
#include "game/world/captains/navi_container_state.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/key_config.h"
#include "game/world/core/world_view.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/game_prefs.h"
#include "game/world/flow/game_setup_section.h"
#include "game/world/flow/rumble_mgr.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/ufo_item.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/budlet_world_test.h"

namespace {

namespace t = ambrel::test;
constexpr float kGravity = 550.0f;

// Rumble entries of one kind still running on the first player's pad.
int rumbleEntries(const RumbleMgr& rumble, int kind) {
    int n = 0;
    for (const auto& entry : rumble.channels[0]->entries) n += entry.curve != nullptr && entry.kind == kind ? 1 : 0;
    return n;
}

class ThrowPluckTest : public t::BudletWorldTest {
protected:
    ThrowPluckTest() : BudletWorldTest(kPool, true) {}
    explicit ThrowPluckTest(int captains) : BudletWorldTest(kPool, true, captains) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        items_.emplace();
        itemMgr = &*items_;
        captain_->reset();
        captain_->stageStart = 1;  // as the stage's set-up leaves him: in play
        captain_->position = Vector3f{};
        captain_->faceDirection = 0.0f;
        ColourWheel::slots[0] = ColourWheel::slots[1] = ColourWheelSlot{};
    }
    void releaseOthers() override {
        itemMgr = nullptr;
        items_.reset();
        ColourWheel::slots[0] = ColourWheel::slots[1] = ColourWheelSlot{};
    }

    Budl& born(int colour, const Vector3f& at, int stage = 0) {
        Budl* budl = budls_->birthBudl();
        EXPECT_NE(budl, nullptr);
        budl->resetForBirth(captain_);
        budl->setColour(colour);
        budl->flowerStage = stage;
        budl->position = at;
        budl->startFormation(captain_);
        return *budl;
    }
    ItemCreature& sprout(const Vector3f& at, int colour = Budl::kRed) {
        ItemCreature* s = items_->birth(ItemMgr::kSprout);
        EXPECT_NE(s, nullptr);
        Vector3f p = at;
        s->init(p);
        s->colour = colour;
        s->aiState = ItemCreature::kSproutState;
        return *s;
    }
    // The sprout is still one of the item manager's live items.
    bool inGround(const ItemCreature& s) {
        for (int i = items_->getFirst(); !items_->isDone(i); i = items_->getNext(i)) {
            if (items_->getObject(i) == &s) return true;
        }
        return false;
    }
    void buttons(std::uint32_t held) {
        Controller& c = *captain_->controller;
        c.previousButtons = c.buttons;
        c.buttons = held;
    }
    static void key(Creature& to, int type) {
        BaniKeyEvent event;
        event.type = type;
        if (auto* navi = dynamic_cast<Navi*>(&to)) {
            navi->onKeyEvent(event);
        } else {
            static_cast<Budl&>(to).onKeyEvent(event);
        }
    }
    // One captain tick of its state with its velocity taken up at once.
    void captainTick() {
        captain_->currentState->exec(*captain_);
        captain_->position += captain_->velocity * gsys->frameDt;
    }
    // Holds the throw key over the Budl chosen, lifts it, lets go and releases it; the thrown Budl.
    Budl* throwOnce(std::uint32_t throwKey = Controller::kA) {
        buttons(throwKey);
        captain_->transit(NaviStateId::kThrowWait);
        auto& wait = static_cast<NaviThrowWaitState&>(*captain_->currentState);
        Budl* budl = wait.grabbed;
        if (budl == nullptr) return nullptr;
        key(*captain_, BaniKeyEvent::kFirstCue);
        buttons(throwKey);
        captainTick();
        buttons(0);
        captainTick();
        EXPECT_EQ(captain_->currentStateId(), NaviStateId::kThrow);
        key(*captain_, BaniKeyEvent::kFirstCue);
        return budl;
    }
    // The flight under gravity as the creature movement makes it, until it is back on the
    // captain's ground; the landing point.
    static Vector3f fly(Budl& budl, bool& glided) {
        const float dt = gsys->frameDt;
        glided = false;
        budl.flags &= ~Creature::kOnGround;
        for (int tick = 0; tick < 2000 && budl.inState(BudlStateId::kFlying); ++tick) {
            budl.currentState->exec(budl);
            if (budl.inState(BudlStateId::kFlying))
                glided = glided || static_cast<BudlFlyingState*>(budl.currentState)->gliding != 0;
            budl.velocity.y -= kGravity * dt;
            const Vector3f before = budl.position;
            budl.position += budl.velocity * dt;
            if (budl.position.y <= 0.0f) {
                // The map's trace stops the move where it meets the ground.
                const float f = before.y / (before.y - budl.position.y);
                budl.position = before + (budl.position - before) * f;
                budl.flags |= Creature::kOnGround;
                budl.bounceCallback();
            }
        }
        return budl.position;
    }

    static constexpr int kPool = 40;
    std::optional<ItemMgr> items_;
};

// A held-then-released throw flies on the captain-to-cursor bearing and lands as far at 120, 60
// and 30 ticks a second, a leaf and a gliding flower alike.
TEST_F(ThrowPluckTest, AThrowLandsOnTheCursorBearingAtTheSameRangeAtEveryFrameRate) {
    const Vector3f cursor{120.0f, 0.0f, 90.0f};
    const float bearing = std::atan2(cursor.x, cursor.z);
    for (const int stage : {0, 2}) {
        float ranges[3] = {};
        for (const int mode : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "stage " << stage << " mode " << mode);
            gsys->frameRateMode = mode;
            gsys->frameDt = 1.0f / float(120 >> mode);
            captain_->position = Vector3f{};
            captain_->velocity = Vector3f{};
            captain_->cursorOffset = cursor;
            Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f}, stage);
            ASSERT_EQ(throwOnce(), &budl);
            ASSERT_TRUE(budl.inState(BudlStateId::kFlying));
            EXPECT_EQ(captain_->heldBudl, nullptr);
            bool glided = false;
            const Vector3f landed = fly(budl, glided);
            EXPECT_EQ(glided, stage == 2);
            EXPECT_FALSE(budl.inState(BudlStateId::kFlying));
            EXPECT_NEAR(std::atan2(landed.x, landed.z), bearing, 0.01f);
            ranges[mode] = std::sqrt(landed.x * landed.x + landed.z * landed.z);
            EXPECT_GT(ranges[mode], 100.0f);
            budl.kill(false);
            key(*captain_, BaniKeyEvent::kFinished);
            EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
        }
        // A flower's glide eases its fall over a few ticks, which the per-tick movement follows less
        // closely at 30 ticks a second: its landing agrees within 8 %.
        const float tolerance = stage == 2 ? 0.08f : 0.05f;
        for (const float range : ranges) {
            EXPECT_NEAR(range / ranges[2], 1.0f, tolerance) << ranges[0] << " " << ranges[1] << " " << ranges[2];
        }
    }
}

// A knocked-over or blown-over Budl lying inside the whistle's circle gets up at once; one outside
// lies on.
TEST_F(ThrowPluckTest, TheWhistleGetsUpTheBudletsLyingInsideItsCircle) {
    captain_->cursorOffset = Vector3f{};
    for (const int state : {BudlStateId::kFlick, BudlStateId::kFlown}) {
        SCOPED_TRACE(state);
        Budl& near = born(Budl::kRed, Vector3f{10.0f, 0.0f, 0.0f});
        Budl& far = born(Budl::kRed, Vector3f{0.0f, 0.0f, 30.0f});
        for (Budl* b : {&near, &far}) {
            b->transit(state);
            auto& lying = static_cast<BudlFlickState&>(*b->currentState);
            lying.phase = 2;
            lying.timer = 5.0f;
        }
        captain_->whistleAt(20.0f);
        EXPECT_EQ(static_cast<BudlFlickState&>(*near.currentState).timer, 0.0f);
        EXPECT_EQ(static_cast<BudlFlickState&>(*far.currentState).timer, 5.0f);
        near.kill(false);
        far.kill(false);
    }
}

// The release shakes the captain's pad twice over: two entries of the throw's curve.
// A Budl in the captain's hand readies the fly sound at its hang motion's beat only: one let go
// before the beat readies nothing. A thrown one that hits a captain plays the hit.
TEST_F(ThrowPluckTest, TheHangBeatReadiesTheFlySoundAndACaptainHitIsHeard) {
    vaudio::resetSequencer(nullptr);
    vaudio::clearCommandPorts();
    vaudio::resetSoundInterface();
    vaudio::SeqTrack track{};
    track.status = vaudio::SeqTrack::kRunning;
    vaudio::sequencer().registry[0] = {&track, vaudio::kPlayerSoundTrack};
    for (const bool beat : {false, true}) {
        SCOPED_TRACE(beat);
        Budl& budl = born(Budl::kRed, Vector3f{10.0f, 0.0f, 0.0f});
        budl.transit(BudlStateId::kHanged);
        if (beat) {
            Msg key;
            key.type = Msg::kAnimKey;
            key.value = BaniKeyEvent::kLoopEnd;
            budl.currentState->procAnimMsg(budl, key);
        }
        budl.transit(BudlStateId::kNormal);
        EXPECT_EQ(vaudio::soundInterfaceState().flyReady, beat);
        budl.kill(false);
    }
    // A thrown Budl that hits a captain is heard and flies on.
    Budl& thrown = born(Budl::kRed, Vector3f{10.0f, 0.0f, 0.0f});
    thrown.transit(BudlStateId::kFlying);
    track.ports[1].inFlag = 0;
    Msg hit;
    hit.type = Msg::kCollide;
    hit.creature = captain_;
    thrown.currentState->procCollideMsg(thrown, hit);
    EXPECT_EQ(track.ports[1].inFlag, 1);
    EXPECT_EQ(track.ports[1].value, 1) << "the throw's hit";
    EXPECT_TRUE(thrown.inState(BudlStateId::kFlying));
    thrown.kill(false);
    vaudio::resetSoundInterface();
    vaudio::clearCommandPorts();
    vaudio::resetSequencer(nullptr);
}

TEST_F(ThrowPluckTest, AThrowShakesThePadTwice) {
    RumbleMgr rumble;
    gameflow().rumbleMgr = &rumble;
    const auto shakes = [&] { return rumbleEntries(rumble, 2); };
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 100.0f};
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
    EXPECT_EQ(shakes(), 0);
    ASSERT_EQ(throwOnce(), &budl);
    EXPECT_EQ(shakes(), 2);
    gameflow().rumbleMgr = nullptr;
}

// The throw with the day's effect manager, over the `day` profile's effect files.
class ThrowTrailTest : public ThrowPluckTest {
protected:
    void SetUp() override {
        ThrowPluckTest::SetUp();
        folder_.emplace();
        ASSERT_TRUE(t::writeAssetProfile(t::AssetProfile::Day, folder_->dir() + "/assets"));
        t::StdoutCapture quiet;
        effects_.emplace();
    }
    void TearDown() override {
        ambrel::det::setRunModes(false, false);
        ThrowPluckTest::TearDown();
        folder_.reset();
    }
    void releaseOthers() override {
        effects_.reset();
        ThrowPluckTest::releaseOthers();
    }
    static BudlFlyingState& flight(Budl& budl) { return static_cast<BudlFlyingState&>(*budl.currentState); }
    void stepEffects(float m = 1.0f) {
        effects_->ptclMgr.step(m);
        effects_->drawOnlyMgr.step(m);
    }

    std::optional<t::TempFolder> folder_;
    std::optional<EffectMgr> effects_;
};

// The throw that starts the flight starts its trail, bound to the Budl and held until the first
// flying tick puts it at the Budl; the landing asks it to finish, and it goes back to the pool once
// its particles are gone. Hidden and shown with the Budl's effects in between.
TEST_F(ThrowTrailTest, AThrowStartsTheFlightTrailAndTheLandingStopsIt) {
    captain_->cursorOffset = Vector3f{120.0f, 0.0f, 90.0f};
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
    const int before = effects_->ptclMgr.activeGenerators();
    ASSERT_EQ(throwOnce(), &budl);
    ASSERT_TRUE(budl.inState(BudlStateId::kFlying));
    zen::particleGenerator* trail = flight(budl).trailEffect;
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(effects_->drawOnlyMgr.activeContains(trail)) << "a draw-only effect";
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), before);
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), 1);
    EXPECT_EQ(trail->owner, &budl);
    EXPECT_EQ(trail->followed, &flight(budl).trailPos);
    EXPECT_TRUE(trail->dead()) << "held until the first flying tick";
    stepEffects();
    EXPECT_EQ(trail->particleCount(), 0);

    budl.flags &= ~Creature::kOnGround;
    budl.position += Vector3f{0.0f, 5.0f, 3.0f};
    budl.currentState->exec(budl);
    EXPECT_FALSE(trail->dead());
    const Vector3f& at = trail->emitterPosition();
    EXPECT_TRUE(at.x == budl.position.x && at.y == budl.position.y && at.z == budl.position.z);
    budl.currentState->hideEffects(budl);
    EXPECT_FALSE(trail->visible());
    budl.currentState->showEffects(budl);
    EXPECT_TRUE(trail->visible());
    stepEffects();
    EXPECT_GT(trail->particleCount(), 0);

    bool glided = false;
    fly(budl, glided);
    ASSERT_FALSE(budl.inState(BudlStateId::kFlying));
    EXPECT_TRUE(trail->finishing());
    EXPECT_EQ(static_cast<BudlFlyingState*>(budl.stateMachine->state(BudlStateId::kFlying))->trailEffect, nullptr);
    for (int i = 0; i < 200 && effects_->activeContains(trail); ++i) stepEffects();
    EXPECT_FALSE(effects_->activeContains(trail));
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), budl.freeLightEffect.running() ? 1 : 0);
}

// A flight that ends before its first tick still gives its held trail back; a trail the effect
// system took back (every effect killed by a cut scene) is forgotten, and the generator, now
// another effect's, is left alone.
TEST_F(ThrowTrailTest, AHeldOrReclaimedTrailIsNeitherLeakedNorTouched) {
    Budl& budl = born(Budl::kBlue, Vector3f{0.0f, 0.0f, -20.0f});
    ASSERT_EQ(throwOnce(), &budl);
    zen::particleGenerator* trail = flight(budl).trailEffect;
    ASSERT_NE(trail, nullptr);
    budl.transit(BudlStateId::kNormal);
    for (int i = 0; i < 10 && effects_->activeContains(trail); ++i) stepEffects();
    EXPECT_FALSE(effects_->activeContains(trail)) << "a held trail that is stopped must still retire";
    budl.kill(false);

    key(*captain_, BaniKeyEvent::kFinished);
    Budl& second = born(Budl::kBlue, Vector3f{0.0f, 0.0f, -20.0f});
    ASSERT_EQ(throwOnce(), &second);
    trail = flight(second).trailEffect;
    ASSERT_NE(trail, nullptr);
    effects_->killAll();
    stepEffects(0.0f);
    int others = 0;
    while (effects_->createDrawOnly(0, {}) != nullptr) ++others;
    EXPECT_EQ(others, int(EffectMgr::kDrawOnlyGenerators));
    ASSERT_TRUE(effects_->activeContains(trail)) << "the trail's generator is another effect's now";
    const std::uint32_t otherState = trail->state;
    second.flags &= ~Creature::kOnGround;
    second.currentState->exec(second);
    second.currentState->hideEffects(second);
    EXPECT_EQ(flight(second).trailEffect, nullptr);
    second.transit(BudlStateId::kNormal);
    EXPECT_EQ(trail->state, otherState);
    EXPECT_EQ(trail->followed, nullptr);
}

// The trail's particles draw from the draw-only stream: a deterministic flight with its trail
// leaves the simulation stream, and so the day's state hash, where the same flight without a trail
// leaves it.
TEST_F(ThrowTrailTest, TheTrailDrawsNothingFromTheSimulationStream) {
    ambrel::det::setRunModes(true, false);
    std::uint32_t simulation[2] = {};
    for (const bool trail : {true, false}) {
        SCOPED_TRACE(trail ? "with its trail" : "without");
        {
            t::StdoutCapture quiet;
            ambrel::det::reseedDay(1, 0);
        }
        Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f}, 2);
        ASSERT_EQ(throwOnce(), &budl);
        if (!trail) effects_->killBoundTo(&budl);
        const std::uint32_t draws = ambrel::det::drawStreamState();
        budl.flags &= ~Creature::kOnGround;
        for (int tick = 0; tick < 2000 && budl.inState(BudlStateId::kFlying); ++tick) {
            budl.currentState->exec(budl);
            stepEffects();
            budl.velocity.y -= kGravity * gsys->frameDt;
            budl.position += budl.velocity * gsys->frameDt;
            if (budl.position.y <= 0.0f) {
                budl.flags |= Creature::kOnGround;
                budl.bounceCallback();
            }
        }
        EXPECT_FALSE(budl.inState(BudlStateId::kFlying));
        EXPECT_EQ(ambrel::det::drawStreamState() != draws, trail);
        simulation[trail ? 0 : 1] = ambrel::det::simulationStreamState();
        budl.kill(false);
        key(*captain_, BaniKeyEvent::kFinished);
        effects_->killAll();
    }
    EXPECT_EQ(simulation[0], simulation[1]);
}

// A Budl's one-shot effects only draw: its splash into water (with its ripple), a work's puff and a
// hit's sparks start on the draw-only effects, and running them leaves the simulation stream alone.
TEST_F(ThrowTrailTest, ABudlsOwnEffectsDrawNothingFromTheSimulationStream) {
    constexpr int kWorkPuff = 6, kHitA = 47, kHitB = 48, kMiss = 69;
    CollTriangle water;
    water.mapCode = int(5u << 29);
    water.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
    ambrel::det::setRunModes(true, false);
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
    const int worldBefore = effects_->ptclMgr.activeGenerators();
    const int drawOnlyBefore = effects_->drawOnlyMgr.activeGenerators();
    budl.groundTriangle = &water;
    static_cast<ViewBudl&>(budl).updateWater();
    budl.groundTriangle = nullptr;
    for (int id : {kWorkPuff, kHitA, kHitB, kMiss}) EXPECT_NE(Budl::playEffect(id, budl.position), nullptr) << id;
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), worldBefore);
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), drawOnlyBefore + 7) << "the splash and its two ripples, four";
    const std::uint32_t simulation = ambrel::det::simulationStreamState();
    const std::uint32_t draws = ambrel::det::drawStreamState();
    for (int frame = 0; frame < 60; ++frame) effects_->update();
    EXPECT_EQ(ambrel::det::simulationStreamState(), simulation);
    EXPECT_NE(ambrel::det::drawStreamState(), draws);
    budl.kill(false);
    effects_->killAll();
}

// A Budl going under, or shaken off onto soft flat ground, throws up soil where its sprout stands
// (two effects) and leaves a sprout of its colour that hops once; a sprout from a shake-off is a
// leaf whatever the Budl was. Over water a Budl going under stays a Budl, with no soil.
TEST_F(ThrowTrailTest, ABudlGoingUnderThrowsUpSoilWhereItsSproutStands) {
    CollTriangle water;
    water.mapCode = int(5u << 29);
    water.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
    CollTriangle soil;
    soil.mapCode = int(1u << 25);
    soil.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
    struct Case {
        const char* name;
        int state;
        CollTriangle* ground;
        bool planted;
        int stage;
    };
    const Case cases[] = {{"going under", BudlStateId::kBury, nullptr, true, 1},
                          {"going under over water", BudlStateId::kBury, &water, false, 0},
                          {"shaken off", BudlStateId::kFallTolm, &soil, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Budl& budl = born(Budl::kYellow, Vector3f{30.0f, 0.0f, 30.0f});
        budl.flowerStage = 1;
        budl.transit(c.state);
        budl.groundTriangle = c.ground;
        const int generators = effects_->ptclMgr.activeGenerators() + effects_->drawOnlyMgr.activeGenerators();
        const int sprouts = items_->getSize();
        if (c.state == BudlStateId::kBury) {
            budl.currentState->exec(budl);
        } else {
            Msg landing;
            budl.currentState->procBounceMsg(budl, landing);
        }
        // Planted: the sprout's own glow (a draw-only effect) and the soil's two effects.
        EXPECT_EQ(effects_->ptclMgr.activeGenerators() + effects_->drawOnlyMgr.activeGenerators() - generators,
                  c.planted ? 3 : 0);
        ASSERT_EQ(items_->getSize() - sprouts, c.planted ? 1 : 0);
        budl.groundTriangle = nullptr;
        if (!c.planted) {
            EXPECT_TRUE(budl.inState(BudlStateId::kNormal));
            budl.kill(false);
            continue;
        }
        ItemCreature* sprout = nullptr;
        for (int i = items_->getFirst(); !items_->isDone(i); i = items_->getNext(i)) {
            auto* item = static_cast<ItemCreature*>(items_->getObject(i));
            if (item != nullptr && item->objType == ItemMgr::kSprout) sprout = item;
        }
        ASSERT_NE(sprout, nullptr);
        EXPECT_EQ(sprout->colour, Budl::kYellow);
        EXPECT_EQ(sprout->flowerStage, c.stage);
        EXPECT_EQ(sprout->velocity.y, 540.0f) << "it hops once";
        EXPECT_EQ(sprout->aiState, BudlHeadItem::kSprouting) << "it sprouts before it can be plucked";
        items_->kill(sprout);
    }
}

// A Budl set free glows in its colour above its head, on the draw-only effects, until it joins a
// captain again; a freed Budl's second start adds no second glow.
TEST_F(ThrowTrailTest, AFreeBudlGlowsInItsColourUntilItRejoins) {
    for (const int colour : {Budl::kBlue, Budl::kRed, Budl::kYellow}) {
        SCOPED_TRACE(colour);
        Budl& budl = born(colour, Vector3f{0.0f, 0.0f, -20.0f});
        EXPECT_FALSE(budl.freeLightEffect.running());
        budl.startFree(captain_);
        ASSERT_TRUE(budl.freeLightEffect.running());
        const zen::particleGenerator* light = budl.freeLightEffect.generator(0);
        EXPECT_EQ(budl.freeLightEffect.kind, colour);
        EXPECT_TRUE(effects_->drawOnlyMgr.activeContains(light));
        EXPECT_EQ(light->followed, &budl.headTopPos);
        EXPECT_EQ(light->owner, &budl.freeLightEffect);
        budl.freeLightEffect.emit(budl.headTopPos);
        EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), 1);
        budl.startFormation(captain_);
        EXPECT_FALSE(budl.freeLightEffect.running());
        EXPECT_TRUE(light->finishing());
        budl.kill(false);
        effects_->killAll();
    }
}

// The grab range decides between grabbing and calling over; a called Budl that does not arrive in
// 3 seconds is let go; with nobody to throw the captain punches.
TEST_F(ThrowPluckTest, TheGrabRangeGrabsOrCallsAndAnEmptyPartyPunches) {
    captain_->transit(NaviStateId::kThrowWait);
    captainTick();
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kAttack);
    captain_->transit(NaviStateId::kWalk);
    // Behind the captain, so the distance is the score: exactly at the range, and beyond it (found
    // by the wheel's wider search).
    ColourWheel::slots[0].colour = Budl::kBlue;
    const float range = captain_->parms().p37.value;
    Budl& near = born(Budl::kBlue, Vector3f{0.0f, 0.0f, -range});
    buttons(Controller::kA);
    captain_->transit(NaviStateId::kThrowWait);
    EXPECT_EQ(static_cast<NaviThrowWaitState&>(*captain_->currentState).grabbed, &near);
    captain_->transit(NaviStateId::kWalk);
    near.kill(false);
    Budl& far = born(Budl::kBlue, Vector3f{0.0f, 0.0f, -range - 0.5f});
    captain_->transit(NaviStateId::kThrowWait);
    auto& wait = static_cast<NaviThrowWaitState&>(*captain_->currentState);
    EXPECT_EQ(wait.grabbed, nullptr);
    EXPECT_EQ(wait.called, &far);
    EXPECT_TRUE(far.inState(BudlStateId::kGoHang));
    far.currentState->exec(far);
    EXPECT_GT(far.targetVelocity.z, 0.0f) << "it runs to the hand";
    int ticks = 0;
    while (captain_->currentStateId() == NaviStateId::kThrowWait && ticks < 200) {
        far.position = Vector3f{0.0f, 0.0f, -range - 0.5f};  // held back
        captainTick();
        ++ticks;
    }
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_NEAR(float(ticks) * gsys->frameDt, NaviThrowWaitState::kCallTime, 2.0f * gsys->frameDt);
    far.currentState->exec(far);
    EXPECT_TRUE(far.inState(BudlStateId::kNormal));
}

// The reach of the pluck: 15 with no Onion near and no chain running, 120 within 220 of an Onion.
TEST_F(ThrowPluckTest, ThePluckReachWidensNextToAnOnion) {
    const struct {
        float distance;
        bool onion;
        bool plucked;
    } cases[] = {{14.0f, false, true}, {16.0f, false, false}, {100.0f, true, true}, {125.0f, true, false}};
    ItemCreature* onion = items_->birth(ItemMgr::kGoal);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << (c.onion ? " by an Onion" : ""));
        ItemCreature& s = sprout(Vector3f{c.distance, 0.0f, 0.0f});
        onion->position = Vector3f{0.0f, 0.0f, c.onion ? -200.0f : -221.0f};
        captain_->transit(NaviStateId::kWalk);
        EXPECT_EQ(captain_->procActionButton(), c.plucked);
        EXPECT_EQ(captain_->currentStateId(), c.plucked ? NaviStateId::kNukuAdjust : NaviStateId::kWalk);
        EXPECT_EQ(captain_->pluckTarget, c.plucked ? &s : nullptr);
        captain_->pluckTarget = nullptr;
        s.kill(false);
    }
}

// The pluck key next to a sprout walks the captain to it; the Budl comes out of the ground into the
// party, and the captain walks again.
TEST_F(ThrowPluckTest, ThePluckKeyWalksToTheSproutAndPullsTheBudlIntoTheParty) {
    PlayerState player;
    playerState = &player;
    ItemCreature& s = sprout(Vector3f{10.0f, 0.0f, 6.0f}, Budl::kYellow);
    s.flowerStage = 1;
    captain_->transit(NaviStateId::kWalk);
    buttons(Controller::kB);
    // Something playing, so that the motion started is taken up.
    AnimInfo playing(nullptr);
    captain_->upperAnimator.current = captain_->lowerAnimator.current = &playing;
    captainTick();
    captain_->upperAnimator.current = captain_->lowerAnimator.current = nullptr;
    ASSERT_EQ(captain_->currentStateId(), NaviStateId::kNukuAdjust);
    EXPECT_EQ(captain_->upperAnimator.motionNumber, Navi::kMotionTurn);
    EXPECT_EQ(captain_->upperAnimator.listener, nullptr) << "the steps to the sprout send no keys";
    EXPECT_EQ(captain_->lowerAnimator.listener, nullptr);
    buttons(Controller::kB);  // held on: the press that started the pluck does not call it off
    for (int tick = 0; tick < 300 && captain_->currentStateId() == NaviStateId::kNukuAdjust; ++tick) captainTick();
    ASSERT_EQ(captain_->currentStateId(), NaviStateId::kNuku);
    EXPECT_TRUE(captain_->pluckCamera) << "the pull turns the camera to its close view";
    EXPECT_FALSE(inGround(s));
    Budl* budl = captain_->pluckedBudl;
    ASSERT_NE(budl, nullptr);
    EXPECT_TRUE(budl->inState(BudlStateId::kNukare));
    EXPECT_EQ(budl->colour, Budl::kYellow);
    EXPECT_EQ(budl->flowerStage, 1);
    EXPECT_LT(captain_->position.distance(s.position), 7.0f);
    key(*budl, BaniKeyEvent::kFinished);
    EXPECT_TRUE(budl->inState(BudlStateId::kNormal));
    EXPECT_EQ(budl->mode, Budl::kFormation);
    EXPECT_EQ(budl->leader, captain_);
    buttons(0);
    captainTick();
    key(*captain_, BaniKeyEvent::kFinished);
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_EQ(player.pulledOut, 1);
    playerState = nullptr;
}

// The pull camera closes in only on the game's first hundred pulls, counted over every day: a new
// day's captain does not start the count again.
TEST_F(ThrowPluckTest, ThePullCameraClosesInOnlyOnTheGamesFirstHundredPulls) {
    const struct {
        std::int32_t pulledBefore;
        bool closesIn;
    } cases[] = {{0, true}, {99, true}, {100, false}, {250, false}};
    PlayerState player;
    playerState = &player;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pulledBefore);
        player.pulledOut = c.pulledBefore;
        captain_->pluckCamera = false;
        captain_->transit(NaviStateId::kNuku);
        EXPECT_EQ(captain_->pluckCamera, c.closesIn);
        captain_->transit(NaviStateId::kWalk);
        EXPECT_EQ(player.pulledOut, c.pulledBefore + 1);
    }
    playerState = nullptr;
}

// A plucked Budl comes out of the pool with no carrying slot, whether the pool's Budl is new or
// last died in a pellet's slot: an enemy that swallows it and spits it out again (the mouth's
// release ends its stick) lets it go without taking it for a carrier stuck to a non-pellet.
TEST_F(ThrowPluckTest, APluckedBudlCarriesNoSlotOfItsLastLifeIntoAnEnemysMouth) {
    PelletMgr pellets;
    pelletMgr = &pellets;
    auto* pellet = static_cast<Pellet*>(pellets.birth());
    ASSERT_NE(pellet, nullptr);
    ItemCreature& mouthOwner = *items_->birth(ObjectKind::Ufo);  // any creature but a pellet
    mouthOwner.position = Vector3f{0.0f, 0.0f, -500.0f};         // out of the captain's reach
    CollPart mouth;
    Budl* lastLife = nullptr;
    for (const bool diedCarrying : {false, true}) {
        SCOPED_TRACE(diedCarrying ? "the pool's Budl died in a carrying slot" : "a new Budl of the pool");
        if (diedCarrying) {
            // As the carry action's grab leaves a carrier; its death unlinks it and keeps the slot.
            lastLife->startStickPart(pellet, nullptr, 3);
            lastLife->carrySlot = 3;
            lastLife->kill(false);
        }
        sprout(Vector3f{10.0f, 0.0f, 6.0f}).flowerStage = 1;
        captain_->position = Vector3f{};
        captain_->transit(NaviStateId::kWalk);
        buttons(Controller::kB);
        captainTick();
        ASSERT_EQ(captain_->currentStateId(), NaviStateId::kNukuAdjust);
        buttons(Controller::kB);
        for (int tick = 0; tick < 300 && captain_->currentStateId() == NaviStateId::kNukuAdjust; ++tick) captainTick();
        ASSERT_EQ(captain_->currentStateId(), NaviStateId::kNuku);
        Budl* budl = captain_->pluckedBudl;
        ASSERT_NE(budl, nullptr);
        if (diedCarrying) {
            ASSERT_EQ(budl, lastLife) << "the pool gives the dead carrier back";
        }
        EXPECT_EQ(budl->carrySlot, Creature::kNoCarrySlot);
        EXPECT_FALSE(budl->isStuck());
        InteractSwallow swallow(&mouthOwner, 0, &mouth);
        ASSERT_TRUE(budl->acceptInteraction(swallow));
        ASSERT_EQ(budl->stickTarget, &mouthOwner);
        EXPECT_EQ(t::panicMessageOf([&] { budl->endStick(); }), "");
        EXPECT_FALSE(budl->isStuck());
        budl->flags &= ~Creature::kHeldInMouth;
        buttons(0);
        key(*captain_, BaniKeyEvent::kFinished);
        lastLife = budl;
    }
    pelletMgr = nullptr;
}

// The walking state's order of keys and its leaving rules: a creature stuck on the captain, the
// dismiss and gather keys in one tick, the pellet key, standing idle for more than ten seconds, and
// the bullet throw of the AI constants.
TEST_F(ThrowPluckTest, TheWalkingStateTakesItsKeysInOrderAndIdlesAfterTenSeconds) {
    struct Case {
        const char* what;
        std::uint32_t buttons;
        float neutral;
        bool stuck;
        int state;
    };
    const Case cases[] = {
        {"no key", 0, 0.0f, false, NaviStateId::kWalk},
        {"dismiss and gather: the whistle", Controller::kX | Controller::kB, 0.0f, false, NaviStateId::kGather},
        {"dismiss alone", Controller::kX, 0.0f, false, NaviStateId::kRelease},
        {"the pellet key", Controller::kPadDown, 0.0f, false, NaviStateId::kPellet},
        {"just under ten seconds", 0, 9.95f, false, NaviStateId::kWalk},
        {"just over ten seconds", 0, 10.05f, false, NaviStateId::kIdle},
        {"a creature stuck on the captain", Controller::kB, 0.0f, true, NaviStateId::kStuck},
    };
    CollTriangle floor;
    floor.plane.normal = Vector3f{0.0f, 1.0f, 0.0f};
    Budl& stuck = born(Budl::kBlue, Vector3f{50.0f, 0.0f, 50.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        captain_->transit(NaviStateId::kWalk);
        captain_->groundTriangle = &floor;
        if (c.stuck) stuck.startStick(captain_);
        buttons(0);
        buttons(c.buttons);
        captain_->currentState->exec(*captain_);
        // The stick's own step adds the tick's time before the state looks at it.
        captain_->idleTimer = c.neutral - gsys->frameDt;
        if (c.buttons == 0) captain_->currentState->exec(*captain_);
        EXPECT_EQ(captain_->currentStateId(), c.state);
        if (c.stuck) stuck.endStick();
        captain_->groundTriangle = nullptr;
        captain_->idleTimer = 0.0f;
    }
    // Before the stage's set-up has started play the gather key calls nobody, but it still plucks a
    // sprout in reach.
    captain_->stageStart = 0;
    for (const bool withSprout : {false, true}) {
        ItemCreature* near = withSprout ? &sprout(captain_->position + Vector3f{0.0f, 0.0f, 10.0f}) : nullptr;
        captain_->transit(NaviStateId::kWalk);
        buttons(0);
        buttons(Controller::kB);
        captain_->currentState->exec(*captain_);
        EXPECT_EQ(captain_->currentStateId(), withSprout ? NaviStateId::kNukuAdjust : NaviStateId::kWalk);
        if (near != nullptr) near->kill(false);
        captain_->pluckTarget = nullptr;
    }
    captain_->stageStart = 1;

    // With the bullet throw the throw key shoots the nearest idle follower along the facing.
    AIConstant constants;
    constants.parms.p12.value = 0;
    AIConstant* saved = AIConstant::instance;
    AIConstant::instance = &constants;
    Budl& near = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
    captain_->transit(NaviStateId::kWalk);
    buttons(0);
    buttons(Controller::kA);
    captain_->currentState->exec(*captain_);
    AIConstant::instance = saved;
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_TRUE(near.inState(BudlStateId::kBullet));
    EXPECT_GT(near.velocity.z, 0.0f) << "shot along the captain's facing";
}

// The whistle: released half-way through its growth it calls the Budlets inside the circle half-way
// between the smallest and the full radius; held on, it ends by itself after its growth and its time.
TEST_F(ThrowPluckTest, TheWhistleCircleGrowsWhileHeldAndEndsByItself) {
    auto& p = captain_->parms();
    const float full = captain_->fullWhistleRadius();
    const float half = p.p53.value + (full - p.p53.value) * 0.5f;
    captain_->cursorOffset = Vector3f{};
    Budl& inside = born(Budl::kBlue, Vector3f{half - 1.0f, 0.0f, 0.0f});
    Budl& outside = born(Budl::kBlue, Vector3f{0.0f, 0.0f, half + 1.0f});
    inside.startFree(captain_);
    outside.startFree(captain_);
    const float dt = gsys->frameDt;
    RumbleMgr rumble;
    gameflow().rumbleMgr = &rumble;
    const auto humming = [&] { return rumbleEntries(rumble, 3); };
    captain_->transit(NaviStateId::kGather);
    EXPECT_EQ(humming(), 1) << "the pad hums while the whistle blows";
    buttons(Controller::kB);
    key(*captain_, 5);  // the whistle sounds
    const int growing = int(std::lround(p.p02.value * 0.5f / dt));
    for (int tick = 0; tick < growing; ++tick) {
        buttons(Controller::kB);
        captainTick();
    }
    buttons(0);
    captainTick();
    EXPECT_TRUE(inside.inState(BudlStateId::kLookAt));
    EXPECT_EQ(outside.mode, Budl::kFree);
    captainTick();
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_EQ(humming(), 0);
    gameflow().rumbleMgr = nullptr;

    captain_->transit(NaviStateId::kGather);
    buttons(Controller::kB);
    key(*captain_, 5);
    const int whole = int((p.p02.value + p.p03.value) / dt) + 3;
    int ticks = 0;
    for (; ticks < 2 * whole && captain_->currentStateId() == NaviStateId::kGather; ++ticks) {
        buttons(Controller::kB);
        captainTick();
    }
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_LE(ticks, whole);
    EXPECT_GE(ticks, whole - 4);
}

// The ring drawn around the captain has the radius the whistle calls with: it grows while the key
// is held, keeps the radius a release fixed, and stays at the full radius while the full circle is held.
TEST_F(ThrowPluckTest, TheWhistleRingIsDrawnAtTheRadiusTheWhistleCallsWith) {
    auto& p = captain_->parms();
    const float full = captain_->fullWhistleRadius();
    const int pct = int(std::lround(100.0f * full / p.p01.value));
    const auto ring = [&] {
        worldview::placeWhistleRing(*captain_, 0.0f, pct, nullptr);
        return captain_->whistle.radius;
    };
    const auto at = [&](float ratio) { return p.p53.value + (full - p.p53.value) * ratio; };
    const float dt = gsys->frameDt;
    const int half = int(std::lround(p.p02.value * 0.5f / dt));

    captain_->transit(NaviStateId::kGather);
    buttons(Controller::kB);
    key(*captain_, 5);
    for (int tick = 0; tick < half; ++tick) {
        buttons(Controller::kB);
        captainTick();
    }
    const float reached = captain_->whistle.elapsed / p.p02.value;
    EXPECT_NEAR(ring(), at(reached), 0.01f) << "growing";
    EXPECT_GT(ring(), p.p53.value);
    buttons(0);
    captainTick();
    EXPECT_NEAR(ring(), at(reached), 0.01f) << "a release fixes the radius";

    // Held to the full circle, here with the gather key moved to another button.
    KeyConfig keys;
    keys.keys[KeyConfig::kGatherCursor].mask = Controller::kX;
    KeyConfig::instance = &keys;
    captain_->transit(NaviStateId::kWalk);
    captain_->transit(NaviStateId::kGather);
    buttons(Controller::kX);
    key(*captain_, 5);
    const int grow = int(p.p02.value / dt) + 2;
    for (int tick = 0; tick < grow + 3 && captain_->currentStateId() == NaviStateId::kGather; ++tick) {
        buttons(Controller::kX);
        captainTick();
        if (tick > grow) {
            EXPECT_NEAR(ring(), full, 0.01f) << "the full circle, tick " << tick;
        }
    }
    EXPECT_NEAR(ring(), full, 0.01f);
    KeyConfig::instance = nullptr;
}

// With the keys moved to other buttons, the throw, the dismiss and the punch take the whistle on
// the configured gather key and ignore the button it used to be on; the throw holds on the
// configured throw key.
TEST_F(ThrowPluckTest, TheThrowDismissAndPunchFollowTheConfiguredKeys) {
    KeyConfig keys;
    keys.keys[KeyConfig::kGatherCursor].mask = Controller::kX;
    keys.keys[KeyConfig::kThrow].mask = Controller::kY;
    KeyConfig::instance = &keys;
    Budl* budl = nullptr;
    const auto enter = [&](int state) {
        captain_->transit(NaviStateId::kWalk);
        captain_->position = Vector3f{};
        if (state == NaviStateId::kThrow) {
            budl = &born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
            ASSERT_EQ(throwOnce(Controller::kY), budl) << "held on the configured throw key";
        } else if (state == NaviStateId::kThrowWait) {
            // A Budl out of reach is called over; a gather press calls the throw off.
            ColourWheel::slots[0].colour = Budl::kRed;
            budl = &born(Budl::kRed, Vector3f{0.0f, 0.0f, -captain_->parms().p37.value - 0.5f});
            buttons(Controller::kY);
            captain_->transit(NaviStateId::kThrowWait);
            ASSERT_EQ(static_cast<NaviThrowWaitState&>(*captain_->currentState).called, budl);
        } else {
            captain_->transit(state);
            if (state == NaviStateId::kRelease) key(*captain_, 5);  // the party is sent off
        }
        ASSERT_EQ(captain_->currentStateId(), state);
    };
    struct Case {
        int state;
        std::uint32_t press;
        int next;
        const char* what;
    };
    const Case cases[] = {
        {NaviStateId::kThrow, Controller::kB, NaviStateId::kThrow, "after a throw, the old button"},
        {NaviStateId::kThrow, Controller::kX, NaviStateId::kGather, "after a throw, the gather key"},
        {NaviStateId::kThrowWait, Controller::kB, NaviStateId::kThrowWait, "calling a Budl, the old button"},
        {NaviStateId::kThrowWait, Controller::kX, NaviStateId::kWalk, "calling a Budl, the gather key"},
        {NaviStateId::kRelease, Controller::kB, NaviStateId::kRelease, "after the dismiss, the old button"},
        {NaviStateId::kRelease, Controller::kX, NaviStateId::kGather, "after the dismiss, the gather key"},
        {NaviStateId::kAttack, Controller::kB, NaviStateId::kWalk, "during the punch, the old button"},
        {NaviStateId::kAttack, Controller::kX, NaviStateId::kGather, "during the punch, the gather key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        budl = nullptr;
        enter(c.state);
        buttons(c.state == NaviStateId::kThrowWait ? Controller::kY : 0);
        captainTick();
        buttons(c.press | (c.state == NaviStateId::kThrowWait ? Controller::kY : 0));
        captainTick();
        if (c.state == NaviStateId::kAttack) key(*captain_, BaniKeyEvent::kFinished);
        EXPECT_EQ(captain_->currentStateId(), c.next);
        captain_->transit(NaviStateId::kWalk);
        if (budl != nullptr) budl->kill(false);
    }
    KeyConfig::instance = nullptr;
}

// A free Budl joins the captain who touches it, with a bump on his pad, once it has been free a
// second, and only when it is of nobody's side or of his.
TEST_F(ThrowPluckTest, AFreeBudlJoinsTheCaptainWhoTouchesItAfterASecondAndOfItsSide) {
    struct Case {
        float seconds;
        int side;
        bool joins;
        const char* what;
    };
    const Case cases[] = {
        {0.5f, -1, false, "too soon after it became free"},
        {1.2f, -1, true, "of nobody's side"},
        {1.2f, 0, true, "of the captain's side"},
        {1.2f, 1, false, "of the other side"},
    };
    RumbleMgr rumble;
    gameflow().rumbleMgr = &rumble;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rumble.stopForPlayer(2, 0);
        Budl& budl = born(Budl::kBlue, Vector3f{30.0f, 0.0f, 0.0f});
        budl.startFree(nullptr);
        budl.player = c.side;
        for (int tick = 0; tick < int(std::lround(c.seconds / gsys->frameDt)); ++tick) budl.aiAction->exec();
        CollPart part;
        CollEvent event(captain_, &part);
        budl.collisionCallback(event);
        budl.aiAction->exec();
        EXPECT_EQ(budl.inState(BudlStateId::kLookAt), c.joins);
        EXPECT_EQ(rumbleEntries(rumble, 2), c.joins ? 1 : 0);
        budl.kill(false);
    }
    gameflow().rumbleMgr = nullptr;
}

// While a window is open the whistle calls nobody: each tick it would call, it dumps the Budlets
// inside its circle instead.
TEST_F(ThrowPluckTest, WithAWindowOpenTheWhistleDumpsTheBudletsInsideInsteadOfCallingThem) {
    captain_->cursorOffset = Vector3f{};
    Budl& inside = born(Budl::kBlue, Vector3f{10.0f, 0.0f, 0.0f});
    Budl& outside = born(Budl::kRed, Vector3f{0.0f, 0.0f, captain_->fullWhistleRadius() + 50.0f});
    inside.startFree(captain_);
    outside.startFree(captain_);
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    gameflow().tutorialWindowOpen = 1;
    ambrel::test::StdoutCapture out;
    captain_->transit(NaviStateId::kGather);
    buttons(Controller::kB);
    key(*captain_, 5);
    for (int tick = 0; tick < 3; ++tick) {
        buttons(Controller::kB);
        captainTick();
    }
    buttons(0);
    captainTick();
    const std::string text = out.take();
    gameflow().tutorialWindowOpen = 0;
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    EXPECT_EQ(inside.mode, Budl::kFree) << "nobody is called";
    EXPECT_TRUE(inside.inState(BudlStateId::kNormal));
    EXPECT_NE(text.find("--------------- BUDL INFO ------------------"), std::string::npos) << text;
    EXPECT_NE(text.find("(color=blue) info fl"), std::string::npos) << "the long form: " << text;
    EXPECT_EQ(text.find("(color=red)"), std::string::npos) << "only those inside: " << text;
    EXPECT_FALSE(Budl::detailedDump) << "the long form is only for the dump";
}

// A new day forgets the sprout the captain was walking to, the colour wheel's Budl and the last
// stick of the formation steering.
TEST_F(ThrowPluckTest, TheDailyResetForgetsThePluckTheWheelBudlAndTheLastStick) {
    sprout(Vector3f{8.0f, 0.0f, 0.0f});
    captain_->transit(NaviStateId::kWalk);
    ASSERT_TRUE(captain_->procActionButton());
    ASSERT_NE(captain_->pluckTarget, nullptr);
    ASSERT_NE(captain_->pluckApproach.length(), 0.0f);
    captain_->wheelBudl = &born(Budl::kBlue, Vector3f{0.0f, 0.0f, -10.0f});
    captain_->lastStick = Vector3f{1.0f, 0.0f, 0.0f};
    captain_->pluckTurn = 0.5f;
    captain_->reset();
    EXPECT_EQ(captain_->pluckTarget, nullptr);
    EXPECT_EQ(captain_->pluckApproach.length(), 0.0f);
    EXPECT_EQ(captain_->pluckTurn, 0.0f);
    EXPECT_EQ(captain_->pluckPhase, 0);
    EXPECT_EQ(captain_->wheelBudl, nullptr);
    EXPECT_EQ(captain_->lastStick.length(), 0.0f);
}

// At an Onion the walking captain's A button opens its window with a shake of the pad; the
// whistle's gather key opens it without one. Only the walking captain switches the beam by his
// reach.
TEST_F(ThrowPluckTest, OnlyTheWalkingCaptainsOpeningOfAnOnionShakesThePadAndSwitchesTheBeam) {
    RumbleMgr rumble;
    gameflow().rumbleMgr = &rumble;
    ItemCreature* onion = items_->birth(ItemMgr::kGoal);
    ASSERT_NE(onion, nullptr);
    onion->colour = Budl::kRed;
    onion->position = Vector3f{2.0f, 0.0f, 0.0f};
    const struct {
        const char* from;
        int state;
        std::uint32_t key;
        int shakes;
    } cases[] = {{"walking", NaviStateId::kWalk, Controller::kA, 1},
                 {"whistling", NaviStateId::kGather, Controller::kB, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        captain_->transit(NaviStateId::kWalk);
        captain_->transit(c.state);
        rumble.reset();
        buttons(0);
        buttons(c.key);
        captain_->currentState->exec(*captain_);
        EXPECT_EQ(captain_->currentStateId(), NaviStateId::kContainer);
        EXPECT_EQ(rumbleEntries(rumble, NaviContainerState::kOpenRumble), c.shakes);
        // Out of reach with the beam on.
        captain_->transit(NaviStateId::kWalk);
        captain_->transit(c.state);
        onion->position = Vector3f{200.0f, 0.0f, 0.0f};
        onion->spotActive = 1;
        buttons(0);
        captain_->currentState->exec(*captain_);
        EXPECT_EQ(onion->spotActive, c.state == NaviStateId::kWalk ? 0 : 1);
        onion->position = Vector3f{2.0f, 0.0f, 0.0f};
    }
    captain_->transit(NaviStateId::kWalk);
    gameflow().rumbleMgr = nullptr;
}

// A sprout that left the ground while the captain walked to it (an enemy startled it out) gives no
// second Budl.
TEST_F(ThrowPluckTest, ASproutGoneBeforeTheCaptainArrivesGivesNoBudl) {
    ItemCreature& s = sprout(Vector3f{8.0f, 0.0f, 0.0f});
    captain_->transit(NaviStateId::kWalk);
    ASSERT_TRUE(captain_->procActionButton());
    s.kill(false);
    const int before = budls_->getSize();
    for (int tick = 0; tick < 300 && captain_->currentStateId() == NaviStateId::kNukuAdjust; ++tick) captainTick();
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_EQ(budls_->getSize(), before);
}

// With every Budl of the pool in play the sprout stays in the ground and the captain walks.
TEST_F(ThrowPluckTest, APluckWithTheBudlPoolFullLeavesTheSproutInTheGround) {
    while (budls_->birthBudl() != nullptr) {
    }
    ItemCreature& s = sprout(Vector3f{3.0f, 0.0f, 0.0f});
    captain_->transit(NaviStateId::kWalk);
    ASSERT_TRUE(captain_->procActionButton());
    for (int tick = 0; tick < 300 && captain_->currentStateId() == NaviStateId::kNukuAdjust; ++tick) captainTick();
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kWalk);
    EXPECT_TRUE(inGround(s));
    EXPECT_EQ(captain_->pluckTarget, nullptr);
}

// The wheel steps through the colours in formation; a button turn resets the kind filter.
TEST_F(ThrowPluckTest, TheColourWheelStepsThroughTheColoursInTheParty) {
    ColourWheelSlot& slot = ColourWheel::slots[0];
    born(Budl::kRed, Vector3f{0.0f, 0.0f, -10.0f});
    born(Budl::kYellow, Vector3f{0.0f, 0.0f, -20.0f}, 2);
    slot.colour = Budl::kBlue;
    slot.kind = 2;
    buttons(Controller::kPadRight);
    EXPECT_TRUE(ColourWheel::update(captain_, false));
    EXPECT_EQ(slot.colour, Budl::kYellow) << "blue is absent: one step from the first present colour";
    EXPECT_EQ(slot.kind, ColourWheel::kNone);
    EXPECT_EQ(slot.savedColour, Budl::kBlue);
    slot.colour = Budl::kBlue;
    slot.kind = 2;
    buttons(0);
    EXPECT_FALSE(ColourWheel::update(captain_, false));
    EXPECT_EQ(slot.colour, Budl::kRed) << "without a turn an absent colour becomes the first present one";
    ColourWheel::update(captain_, false, 1);
    EXPECT_EQ(slot.colour, Budl::kYellow);
    EXPECT_EQ(slot.kind, 2) << "a recorded step keeps the kind filter";
    // The mouse wheel turns the first player's wheel in a live run, unless it zooms the camera; a
    // recorded run takes only the recorded steps and lets the live ones go.
    static int scrolled = 0;
    const GameCoreHooks savedHooks = gameCoreHooks();
    GameCoreHooks hooks = savedHooks;
    hooks.takeScrollSteps = [] { return std::exchange(scrolled, 0); };
    static int wheelAction = 0;
    hooks.mouseWheelAction = [] { return wheelAction; };
    setGameCoreHooks(hooks);
    const struct {
        bool recorded;
        int action;
        int expected;
    } scrolls[] = {{false, 0, Budl::kRed}, {false, 1, Budl::kYellow}, {true, 0, Budl::kYellow}};
    for (const auto& c : scrolls) {
        slot.colour = Budl::kYellow;
        wheelAction = c.action;
        scrolled = 1;
        ambrel::det::setRunModes(c.recorded, false);
        ColourWheel::update(captain_, false);
        ambrel::det::setRunModes(false, false);
        EXPECT_EQ(slot.colour, c.expected) << c.recorded << " " << c.action;
        EXPECT_EQ(scrolled, c.action == 0 ? 0 : 1) << "the zoom keeps its steps";
    }
    setGameCoreHooks(savedHooks);
    // The wheel Budl is the yellow one; the throw takes it though the red one is nearer.
    captain_->selectWheelBudl();
    ASSERT_NE(captain_->wheelBudl, nullptr);
    EXPECT_EQ(captain_->wheelBudl->colour, Budl::kYellow);
    buttons(Controller::kA);
    captain_->transit(NaviStateId::kThrowWait);
    ASSERT_NE(static_cast<NaviThrowWaitState&>(*captain_->currentState).grabbed, nullptr);
    EXPECT_EQ(static_cast<NaviThrowWaitState&>(*captain_->currentState).grabbed->colour, Budl::kYellow);
    // The throw puts the wheel back to the colour before the first turn.
    slot.saved = true;
    slot.savedColour = Budl::kRed;
    ColourWheel::throwMade(captain_);
    EXPECT_EQ(slot.colour, Budl::kRed);
    EXPECT_EQ(slot.kind, ColourWheel::kNone);
    EXPECT_FALSE(slot.saved);
    // An empty party: no colour is preferred, the kind filter stays.
    captain_->transit(NaviStateId::kWalk);
    slot.kind = 1;
    for (Budl* b : {static_cast<Budl*>(captain_->plate->get(1)), static_cast<Budl*>(captain_->plate->get(0))}) {
        if (b != nullptr) b->startFree(captain_);
    }
    ColourWheel::update(captain_, false);
    EXPECT_EQ(slot.colour, ColourWheel::kNone);
    EXPECT_EQ(slot.kind, 1);
}

// A leaf touching water drinks and grows its flower; a model without the drinking motion goes back
// to its business at once instead of drinking for ever.
TEST_F(ThrowPluckTest, ABudlTouchingWaterDrinksAndGrowsOrGoesOnWithoutTheDrinkingMotion) {
    ItemCreature* water = items_->birth(1);
    ASSERT_NE(water, nullptr);
    Vector3f at{0.0f, 0.0f, 10.0f};
    water->init(at);
    Budl& leaf = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    Msg touch;
    touch.type = Msg::kCollide;
    touch.creature = water;
    leaf.currentState->procMsg(leaf, touch);
    ASSERT_EQ(leaf.currentStateId(), BudlStateId::kAbsorb);
    EXPECT_EQ(leaf.mode, Budl::kFree);
    leaf.currentState->exec(leaf);
    EXPECT_EQ(leaf.currentStateId(), BudlStateId::kNormal) << "no drinking motion: no keys will ever come";

    leaf.transit(BudlStateId::kAbsorb);
    auto& absorb = static_cast<BudlAbsorbState&>(*leaf.currentState);
    EXPECT_EQ(absorb.item, water);
    key(leaf, 5);  // the first sip
    EXPECT_EQ(absorb.phase, 1);
    leaf.currentState->exec(leaf);
    EXPECT_EQ(absorb.drank, 1);
    ASSERT_EQ(leaf.currentStateId(), BudlStateId::kAbsorb);
    key(leaf, BaniKeyEvent::kFinished);
    ASSERT_EQ(leaf.currentStateId(), BudlStateId::kGrowup);
    key(leaf, BaniKeyEvent::kFirstCue);
    EXPECT_EQ(leaf.flowerStage, 2);
    EXPECT_EQ(leaf.growCount, 1);

    // Water gone before a sip: the drink ends without growth.
    Budl& other = born(Budl::kBlue, Vector3f{5.0f, 0.0f, 20.0f});
    other.absorbTarget = water;
    other.transit(BudlStateId::kAbsorb);
    key(other, BaniKeyEvent::kFinished);
    EXPECT_EQ(other.currentStateId(), BudlStateId::kNormal);
}

// The states a thrown or shot Budl passes through: the shot Budl rolls at its run speed and rejoins
// after 300 units; an Onion's Budl jumps, rolls up on landing and goes into the ground.
TEST_F(ThrowPluckTest, AShotBudlRejoinsAfterItsRangeAndAnEmittedOneBecomesASprout) {
    Budl& shot = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    shot.startFree(captain_);
    shot.transit(BudlStateId::kBullet);
    shot.velocity = Vector3f{0.0f, 0.0f, 50.0f};
    int ticks = 0;
    for (; ticks < 1000 && shot.inState(BudlStateId::kBullet); ++ticks) {
        shot.currentState->exec(shot);
        shot.position += shot.velocity * gsys->frameDt;
    }
    EXPECT_EQ(shot.currentStateId(), BudlStateId::kNormal);
    EXPECT_EQ(shot.mode, Budl::kFormation);
    const float run = shot.speedFor(1.0f);
    EXPECT_NEAR(float(ticks), 300.0f / (run * gsys->frameDt), 2.0f) << "rolls at its run speed";

    Budl& emitted = born(Budl::kBlue, Vector3f{30.0f, 0.0f, 20.0f});
    emitted.transit(BudlStateId::kEmit);
    EXPECT_NE(emitted.flags & Creature::kAISuspended, 0u);
    key(emitted, BaniKeyEvent::kFinished);  // still in the air: jumps on
    EXPECT_EQ(emitted.currentStateId(), BudlStateId::kEmit);
    emitted.bounceCallback();
    EXPECT_EQ(static_cast<BudlEmitState&>(*emitted.currentState).airborne, 0);
    key(emitted, BaniKeyEvent::kFinished);
    EXPECT_EQ(emitted.flags & Creature::kAISuspended, 0u);
    ASSERT_EQ(emitted.currentStateId(), BudlStateId::kBury);
    emitted.currentState->exec(emitted);
    EXPECT_NE(emitted.planted, 0);
}

// The whistle pops out the grown sprouts inside its circle and only those; with the whistle-pluck
// setting the held whistle plucks the nearest one within its radius of the captain (not of the
// cursor), and without it nothing.
TEST_F(ThrowPluckTest, TheWhistlePopsOutTheGrownSproutsInsideItsCircle) {
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 50.0f};
    ItemCreature& near = sprout(Vector3f{0.0f, 0.0f, 60.0f});
    ItemCreature& far = sprout(Vector3f{0.0f, 0.0f, 120.0f}, Budl::kBlue);
    ItemCreature& young = sprout(Vector3f{5.0f, 0.0f, 50.0f});
    young.aiState = 5;  // not grown yet
    captain_->whistleAt(30.0f);
    EXPECT_FALSE(inGround(near));
    EXPECT_TRUE(inGround(far));
    EXPECT_TRUE(inGround(young));
    int popped = 0;
    forEachBudl([&](Budl& b) {
        if (!b.inState(BudlStateId::kAutoNuki)) return;
        ++popped;
        EXPECT_EQ(b.leader, captain_);
        EXPECT_EQ(b.colour, Budl::kRed);
    });
    EXPECT_EQ(popped, 1);

    const NaviHooks saved = naviHooks();
    NaviHooks hooks = saved;
    hooks.whistlePluck = nullptr;
    setNaviHooks(hooks);
    EXPECT_FALSE(captain_->whistlePluck(100.0f)) << "the setting is off";
    hooks.whistlePluck = [] { return 1; };
    setNaviHooks(hooks);
    // With a player state the first of a colour out of the ground unlocks its achievement, whose
    // file is written in the working folder.
    const t::TempFolder folder;
    ambrel::achievements::resetForTests();
    PlayerState* const savedPlayer = playerState;
    playerState = newOnGameHeap<PlayerState>();
    EXPECT_FALSE(captain_->whistlePluck(110.0f)) << "the far sprout lies 120 from the captain";
    EXPECT_TRUE(captain_->whistlePluck(130.0f));
    EXPECT_FALSE(inGround(far));
    EXPECT_EQ(playerState->pluckedCount, 1);
    playerState = savedPlayer;
    ambrel::achievements::resetForTests();
    setNaviHooks(saved);
}

// The whistle-pluck option takes the one nearest sprout ready to be plucked, strictly inside the
// circle around the captain and within 25 of his height; of two at one distance the earlier
// listed; in two-captain play none of the other side's.
TEST_F(ThrowPluckTest, TheWhistlePlucksTheNearestReadySproutAroundTheCaptain) {
    const NaviHooks saved = naviHooks();
    NaviHooks hooks = saved;
    hooks.whistlePluck = [] { return 1; };
    setNaviHooks(hooks);
    const auto savedRules = Budl::rules;
    static int twoCaptains = 0;
    Budl::rules.twoCaptains = [] { return twoCaptains; };
    const t::TempFolder folder;  // the first yellow's achievement file
    ambrel::achievements::resetForTests();
    PlayerState* const savedPlayer = playerState;
    playerState = newOnGameHeap<PlayerState>();
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 200.0f};  // the cursor plays no part
    struct Place {
        Vector3f at;
        int aiState = ItemCreature::kSproutState;
        int player = -1;
    };
    struct Case {
        const char* what;
        std::vector<Place> sprouts;
        int twoCaptainPlay;
        float radius;
        int plucked;  // index into sprouts, -1 none
    };
    const std::vector<Case> cases = {
        {"ties keep the earlier", {{{30.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 30.0f}}}, 0, 50.0f, 0},
        {"the nearer wins", {{{40.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 30.0f}}}, 0, 50.0f, 1},
        {"25 above is out of reach", {{{10.0f, 25.0f, 0.0f}}, {{0.0f, 24.5f, 40.0f}}}, 0, 50.0f, 1},
        {"25 below is out of reach", {{{10.0f, -25.0f, 0.0f}}}, 0, 50.0f, -1},
        {"on the circle is outside", {{{30.0f, 0.0f, 40.0f}}}, 0, 50.0f, -1},
        {"not ready yet", {{{10.0f, 0.0f, 0.0f}, 5}, {{20.0f, 0.0f, 0.0f}, 9}, {{0.0f, 0.0f, 45.0f}, 7}}, 0, 50.0f, 2},
        {"the other side's is left", {{{10.0f, 0.0f, 0.0f}, 6, 1}, {{0.0f, 0.0f, 20.0f}, 8, 0}}, 1, 50.0f, 1},
        {"an unowned one for either", {{{10.0f, 0.0f, 0.0f}, 6, 1}, {{0.0f, 0.0f, 20.0f}, 6, -1}}, 1, 50.0f, 1},
        {"owners count only in two-captain play", {{{10.0f, 0.0f, 0.0f}, 6, 1}}, 0, 50.0f, 0},
        {"no radius", {{{10.0f, 0.0f, 0.0f}}}, 0, 0.0f, -1},
        {"a radius that is no number", {{{10.0f, 0.0f, 0.0f}}}, 0, std::nanf(""), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoCaptains = c.twoCaptainPlay;
        std::vector<ItemCreature*> placed;
        for (const Place& p : c.sprouts) {
            ItemCreature& s = sprout(p.at, Budl::kYellow);
            s.aiState = p.aiState;
            s.player = p.player;
            placed.push_back(&s);
        }
        const int before = playerState->pluckedCount;
        EXPECT_EQ(captain_->whistlePluck(c.radius), c.plucked >= 0);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(inGround(*placed[i]), int(i) != c.plucked) << "sprout " << i;
        }
        EXPECT_EQ(playerState->pluckedCount, before + (c.plucked >= 0 ? 1 : 0));
        if (c.plucked >= 0) {
            int joined = 0;
            forEachBudl([&](Budl& b) {
                if (!b.inState(BudlStateId::kAutoNuki)) return;
                ++joined;
                EXPECT_EQ(b.leader, captain_);
                EXPECT_EQ(b.colour, Budl::kYellow);
                EXPECT_EQ(b.pluckDemoPending, 1);
                EXPECT_FLOAT_EQ(b.position.x, c.sprouts[std::size_t(c.plucked)].at.x);
                if (c.twoCaptainPlay && c.sprouts[std::size_t(c.plucked)].player >= 0) {
                    EXPECT_EQ(b.player, c.sprouts[std::size_t(c.plucked)].player);
                }
                b.kill(false);
            });
            EXPECT_EQ(joined, 1);
        }
        for (ItemCreature* s : placed) {
            if (inGround(*s)) s->kill(false);
        }
    }
    twoCaptains = 0;
    // Nothing while the day ends, a message window is open or the captain is down.
    sprout(Vector3f{10.0f, 0.0f, 0.0f});
    playerState->dayEnded = 1;
    EXPECT_FALSE(captain_->whistlePluck(50.0f)) << "the day is ending";
    playerState->dayEnded = 0;
    gameflow().tutorialWindowOpen = 1;
    EXPECT_FALSE(captain_->whistlePluck(50.0f)) << "a window is open";
    gameflow().tutorialWindowOpen = 0;
    const float health = captain_->health;
    captain_->health = 0.0f;
    EXPECT_FALSE(captain_->whistlePluck(50.0f)) << "the captain is down";
    captain_->health = health;
    EXPECT_TRUE(captain_->whistlePluck(50.0f));
    playerState = savedPlayer;
    ambrel::achievements::resetForTests();
    Budl::rules = savedRules;
    setNaviHooks(saved);
}

// The action button of a walking captain: a ship part on the ground within 20 (beyond its radius)
// is handed over, else the ship within 50 is operated while the day has more than a fifth of an
// hour left; only then the sprout in reach is plucked. A part by the ship that its beam is taking
// in is passed over.
TEST_F(ThrowPluckTest, TheActionButtonHandsOverAShipPartOrOperatesTheShipBeforePlucking) {
    PelletMgr pellets;
    pelletMgr = &pellets;
    PelletConfig config;
    config.kind.value = PelletConfig::kShipPart;
    config.id = FourCharId{"uf01"};
    auto* part = static_cast<Pellet*>(pellets.birth());
    ASSERT_NE(part, nullptr);
    part->config = &config;
    const float partRadius = part->getBoundingRadius();
    ItemCreature& ship = *items_->birth(ObjectKind::Ufo);
    sprout(Vector3f{10.0f, 0.0f, 0.0f});
    struct Case {
        const char* what;
        float shipZ;
        float partZ;  // 0: no part on the ground
        std::int16_t tug;
        float timeOfDay;
        std::int16_t dayEnding;
        int state;
    };
    const Case cases[] = {
        {"the ship within 50", -45.0f, 0.0f, 0, 12.0f, 0, NaviStateId::kUfoAccess},
        {"the ship 50 away", -50.0f, 0.0f, 0, 12.0f, 0, NaviStateId::kNukuAdjust},
        {"the day's last fifth of an hour", -45.0f, 0.0f, 0, 18.85f, 0, NaviStateId::kNukuAdjust},
        {"the day ending", -45.0f, 0.0f, 0, 12.0f, 1, NaviStateId::kNukuAdjust},
        {"a part in reach", -300.0f, -(partRadius + 19.0f), 0, 12.0f, 0, NaviStateId::kPartsAccess},
        {"a part just out of reach", -300.0f, -(partRadius + 21.0f), 0, 12.0f, 0, NaviStateId::kNukuAdjust},
        {"a part by the ship", -45.0f, -20.0f, 0, 12.0f, 0, NaviStateId::kPartsAccess},
        {"a part by the ship being taken in", -45.0f, -20.0f, 1, 12.0f, 0, NaviStateId::kUfoAccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship.position = Vector3f{0.0f, 0.0f, c.shipZ};
        part->position = Vector3f{0.0f, 0.0f, c.partZ != 0.0f ? c.partZ : 500.0f};
        part->flags |= Creature::kOnGround;
        part->tugState = c.tug;
        gameflow().timeOfDay = c.timeOfDay;
        gameflow().dayEnding = c.dayEnding;
        captain_->shipPart = nullptr;
        captain_->transit(NaviStateId::kWalk);
        EXPECT_TRUE(captain_->procActionButton());
        EXPECT_EQ(captain_->currentStateId(), c.state);
        EXPECT_EQ(captain_->shipPart, c.state == NaviStateId::kPartsAccess ? part : nullptr);
        captain_->pluckTarget = nullptr;
    }
    // Only a walking captain reaches the ship: in another state the button plucks.
    ship.position = Vector3f{0.0f, 0.0f, -45.0f};
    captain_->transit(NaviStateId::kThrowWait);
    EXPECT_TRUE(captain_->procActionButton());
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kNukuAdjust);
    gameflow().timeOfDay = 0.0f;
    gameflow().dayEnding = 0;
    captain_->transit(NaviStateId::kWalk);
    pelletMgr = nullptr;
}

// A walking captain within 40 of the landed, still ship's goal spins its lights, and A there boards
// it; a moving or crashed ship, the tutorial and the day's last fifth of an hour keep the lights
// still and leave A to the throw.
TEST_F(ThrowPluckTest, TheWalkingStateBoardsTheReadyShipWithA) {
    PlayerState player;
    playerState = &player;
    auto& ship = static_cast<UfoItem&>(*items_->birth(ObjectKind::Ufo));
    struct Case {
        const char* what;
        int motion;
        float speed;
        float distance;
        bool tutorial;
        float timeOfDay;
        bool pressed;
        int state;
        bool spinning;
    };
    const Case cases[] = {
        {"A by the landed ship", UfoItem::kSuck, 0.0f, 30.0f, false, 12.0f, true, NaviStateId::kUfo, true},
        {"by the ship, no key", UfoItem::kAccess, 0.0f, 30.0f, false, 12.0f, false, NaviStateId::kWalk, true},
        {"40 away", UfoItem::kSuck, 0.0f, 40.0f, false, 12.0f, true, NaviStateId::kThrowWait, false},
        {"the ship moving", UfoItem::kSuck, 30.0f, 30.0f, false, 12.0f, true, NaviStateId::kThrowWait, false},
        {"the ship crashed", UfoItem::kCrash, 0.0f, 30.0f, false, 12.0f, true, NaviStateId::kThrowWait, false},
        {"the tutorial", UfoItem::kSuck, 0.0f, 30.0f, true, 12.0f, true, NaviStateId::kThrowWait, false},
        {"the last fifth of an hour", UfoItem::kSuck, 0.0f, 30.0f, false, 18.85f, true, NaviStateId::kThrowWait, false},
    };
    born(Budl::kRed, Vector3f{0.0f, 0.0f, -10.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ship.position = Vector3f{0.0f, 0.0f, c.distance};
        ship.motion = c.motion;
        ship.bodySpeed = c.speed;
        player.tutorialMode = c.tutorial ? 1 : 0;
        stage_.courseId = c.tutorial ? 0 : StageInfo::kNoCourse;  // the tutorial runs on the first course
        gameflow().timeOfDay = c.timeOfDay;
        ship.lightsSpinning = 1;
        captain_->transit(NaviStateId::kWalk);
        buttons(0);
        buttons(c.pressed ? Controller::kA : 0);
        captain_->currentState->exec(*captain_);
        EXPECT_EQ(captain_->currentStateId(), c.state);
        EXPECT_EQ(ship.lightsSpinning != 0, c.spinning);
    }
    gameflow().timeOfDay = 0.0f;
    captain_->transit(NaviStateId::kWalk);
    playerState = nullptr;
    stage_.courseId = StageInfo::kNoCourse;
}

// The first Budl of each colour out of the ground plays its colour's scene, unlocks its achievement
// and opens what the story opens with it; a second one of the colour does nothing more. Every pull
// forbids the pause while it lasts. A yellow or blue Budl popping out by itself counts too, a red one
// not.
class FirstPluckTest : public ThrowPluckTest {
protected:
    struct Recorder final : GameInterface {
        int message(int code, int value) override {
            messages.emplace_back(code, value);
            return 1;
        }
        int movie(int index, int, Creature* creature, const Vector3f*, const Vector3f*, int, bool) override {
            movies.emplace_back(index, creature);
            return 1;
        }
        std::vector<std::pair<int, int>> messages;
        std::vector<std::pair<int, Creature*>> movies;
    };
    void SetUp() override {
        ThrowPluckTest::SetUp();
        folder_.emplace();  // the achievements' file is written in the working folder
        ambrel::achievements::resetForTests();
        GameSetupSection::registerDemoFlags(player_.demoFlags);
        player_.resultFlags.reset();
        player_.tutorialMode = 0;
        playerState = &player_;
        gameflow().gameInterface = &recorder_;
        playState().values[PlayState::kCourseMaskValue] = 0;
    }
    void releaseOthers() override {
        gameflow().gameInterface = nullptr;
        playerState = nullptr;
        playState().values[PlayState::kCourseMaskValue] = 0;
        ambrel::achievements::resetForTests();
        folder_.reset();
        ThrowPluckTest::releaseOthers();
    }
    // A Budl pulled out by the captain: NUKARE until its last key puts it in the party.
    Budl& pulled(int colour) {
        Budl& budl = born(colour, Vector3f{5.0f, 0.0f, 5.0f});
        budl.transit(BudlStateId::kNukare);
        key(budl, BaniKeyEvent::kFinished);
        EXPECT_TRUE(budl.inState(BudlStateId::kNormal));
        return budl;
    }
    int movieOf(int flag) const { return player_.demoFlags.entries[flag].cutScene; }

    std::optional<t::TempFolder> folder_;
    PlayerState player_;
    Recorder recorder_;
};

TEST_F(FirstPluckTest, EachColoursFirstPluckPlaysItsSceneOnce) {
    struct Case {
        int colour;
        int flag;
        int achievement;
        std::vector<int> results;
        std::uint8_t found;  // the Onions found
        std::uint8_t shown;  // the colours shown
        int courses;         // the courses open
    };
    const Case cases[] = {
        {Budl::kRed, 4, 19, {}, 0, 0x2, 0},
        {Budl::kYellow, 5, 20, {36, 37}, 0x4, 0x6, 0},
        {Budl::kBlue, 6, 21, {18}, 0x5, 0x7, 0x7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        recorder_.messages.clear();
        recorder_.movies.clear();
        Budl& first = pulled(c.colour);
        EXPECT_TRUE(player_.demoFlags.isFlag(c.flag));
        ASSERT_EQ(recorder_.movies.size(), 1u);
        EXPECT_EQ(recorder_.movies[0], std::make_pair(movieOf(c.flag), static_cast<Creature*>(&first)));
        EXPECT_TRUE(ambrel::achievements::isUnlocked(c.achievement));
        for (const int result : c.results) EXPECT_EQ(player_.resultFlags.state(result), ResultFlags::kOn) << result;
        EXPECT_EQ(player_.containerFlag, c.found);
        EXPECT_EQ(player_.courseMask, c.shown);
        EXPECT_EQ(playState().values[PlayState::kCourseMaskValue], c.courses);
        EXPECT_EQ(naviMgr->activeNavi, captain_);
        pulled(c.colour);
        EXPECT_EQ(recorder_.movies.size(), 1u) << "the second of the colour plays nothing";
        const std::vector<std::pair<int, int>> pauses = {{14, 0}, {14, 1}, {14, 0}, {14, 1}};
        EXPECT_EQ(recorder_.messages, pauses);
    }
    // The first red also marks the first sprout and the first pluck, and sets the timer of the
    // Budlets' next scene with the captain.
    EXPECT_TRUE(player_.demoFlags.isFlag(3));
    EXPECT_TRUE(player_.demoFlags.isFlag(7));
    EXPECT_EQ(player_.delayedDemoFlag, 9);
    EXPECT_GT(player_.delayedDemoTime, 0.0f);
    EXPECT_EQ(player_.delayedDemoCreature, captain_);
}

TEST_F(FirstPluckTest, ABudlPoppingOutByItselfCountsForYellowAndBlueOnly) {
    for (const int colour : {Budl::kRed, Budl::kYellow}) {
        SCOPED_TRACE(colour);
        ItemCreature& s = sprout(Vector3f{5.0f, 0.0f, 0.0f}, colour);
        Budl* budl = ItemCreature::sproutToBudl(s, true);
        ASSERT_NE(budl, nullptr);
        ASSERT_TRUE(budl->inState(BudlStateId::kAutoNuki));
        key(*budl, BaniKeyEvent::kFinished);
        EXPECT_TRUE(budl->inState(BudlStateId::kNormal));
        EXPECT_EQ(budl->pluckDemoPending, 0);
    }
    EXPECT_FALSE(player_.demoFlags.isFlag(4));
    EXPECT_TRUE(player_.demoFlags.isFlag(5));
    EXPECT_EQ(recorder_.movies.size(), 1u);
    EXPECT_TRUE(ambrel::achievements::isUnlocked(20));
    EXPECT_FALSE(ambrel::achievements::isUnlocked(19));
}

// Walking up to a sprout already marks that a pluck has begun, before any Budl is out.
TEST_F(FirstPluckTest, TheWalkToASproutMarksThePluck) {
    sprout(Vector3f{3.0f, 0.0f, 0.0f});
    captain_->transit(NaviStateId::kWalk);
    ASSERT_FALSE(player_.demoFlags.isFlag(7));
    ASSERT_TRUE(captain_->procActionButton());
    EXPECT_EQ(captain_->currentStateId(), NaviStateId::kNukuAdjust);
    EXPECT_TRUE(player_.demoFlags.isFlag(7));
    EXPECT_EQ(recorder_.movies.size(), 0u);
}

// Every flower opened by drinking counts for the results; the first one the player sees opens its
// window once. A flower off screen counts only in deterministic play, where the camera must not
// matter.
TEST_F(FirstPluckTest, TheFirstFlowerSeenOpensItsWindowOnce) {
    const auto grow = [this](Budl& budl, bool offScreen) {
        if (offScreen) {
            budl.flags |= Creature::kOffScreen;
        } else {
            budl.flags &= ~Creature::kOffScreen;
        }
        budl.transit(BudlStateId::kGrowup);
        key(budl, BaniKeyEvent::kFirstCue);
        EXPECT_EQ(budl.flowerStage, 2);
    };
    const auto windows = [this] {
        return std::count(recorder_.messages.begin(), recorder_.messages.end(), std::make_pair(0, 22));
    };
    ambrel::det::setRunModes(false, false);
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, 20.0f});
    grow(budl, true);
    EXPECT_EQ(player_.resultFlags.state(33), ResultFlags::kOn);
    EXPECT_FALSE(player_.demoFlags.isFlag(26)) << "a flower off screen is not seen";
    grow(budl, false);
    EXPECT_TRUE(player_.demoFlags.isFlag(26));
    EXPECT_EQ(recorder_.movies.size(), 0u);
    grow(budl, false);
    EXPECT_EQ(windows(), 1) << "only the first flower opens the window";

    player_.demoFlags.clearFlag(26);
    ambrel::det::setRunModes(true, false);
    grow(budl, true);
    ambrel::det::setRunModes(false, false);
    EXPECT_TRUE(player_.demoFlags.isFlag(26)) << "deterministic play does not ask the camera";
    EXPECT_EQ(windows(), 2);
}

// In the tutorial a pull with more than 14 Budlets in play opens the "many Budlets" window once.
TEST_F(FirstPluckTest, ACrowdInTheTutorialOpensItsWindowOnce) {
    player_.tutorialMode = 1;
    stage_.courseId = 0;
    player_.demoFlags.setFlagOnly(4);  // the first red's scene has played
    GameStat::map.values[Budl::kRed] = 14;
    pulled(Budl::kRed);
    EXPECT_FALSE(player_.demoFlags.isFlag(30)) << "14 in play are not a crowd";
    GameStat::map.values[Budl::kRed] = 15;
    pulled(Budl::kRed);
    pulled(Budl::kRed);
    EXPECT_TRUE(player_.demoFlags.isFlag(30));
    EXPECT_EQ(std::count(recorder_.messages.begin(), recorder_.messages.end(), std::make_pair(0, 30)), 1);
}

// Two captains, the second one (of side 1) standing where the first one throws, and the day's
// collision step between the Budl pool and the captains as the world update runs it.
class VersusThrowTest : public ThrowPluckTest {
protected:
    VersusThrowTest() : ThrowPluckTest(2) {}
    void SetUp() override {
        ThrowPluckTest::SetUp();
        savedRules_ = Budl::rules;
        Budl::rules.twoCaptains = [] { return twoCaptains_; };
        twoCaptains_ = 1;
        rival_ = navis_->birthNavi();
        ASSERT_NE(rival_, nullptr);
        ASSERT_EQ(rival_->playerIndex, 1);
        rival_->reset();
        rival_->stageStart = 1;
        rival_->faceDirection = ambrel::maths::kPi;  // facing the thrower
    }
    void TearDown() override {
        Budl::rules = savedRules_;
        ThrowPluckTest::TearDown();
    }
    void collisionStep(Budl& budl) {
        budl.updateGridCells();
        captain_->updateGridCells();
        rival_->updateGridCells();
        budls_->searchNeighbours(*navis_);
        budls_->postUpdate();
        navis_->postUpdate();
    }

    static inline int twoCaptains_ = 1;
    BudlRules savedRules_;
    Navi* rival_ = nullptr;
};

// A Budl thrown at the other side's captain knocks him over as hard as it flies across the ground
// and takes 80 of his health, once however many ticks the two overlap.
TEST_F(VersusThrowTest, AThrownBudlKnocksOverTheOtherSidesCaptainOnce) {
    captain_->cursorOffset = Vector3f{0.0f, 0.0f, 120.0f};
    rival_->position = Vector3f{0.0f, 0.0f, 110.0f};
    const float health = rival_->health;
    Budl& budl = born(Budl::kRed, Vector3f{0.0f, 0.0f, -20.0f});
    ASSERT_EQ(budl.player, 0) << "the side of the captain it follows";
    ASSERT_EQ(throwOnce(), &budl);
    ASSERT_TRUE(budl.inState(BudlStateId::kFlying));
    const float speed = std::hypot(budl.velocity.x, budl.velocity.z);
    ASSERT_GT(speed, 50.0f);
    const float dt = gsys->frameDt;
    budl.flags &= ~Creature::kOnGround;
    int hitTick = -1;
    for (int tick = 0; tick < 200 && budl.inState(BudlStateId::kFlying); ++tick) {
        budl.currentState->exec(budl);
        budl.velocity.y -= kGravity * dt;
        budl.position += budl.velocity * dt;
        if (budl.position.y <= 0.0f) {
            budl.position.y = 0.0f;
            budl.flags |= Creature::kOnGround;
            budl.bounceCallback();
        }
        collisionStep(budl);
        if (hitTick < 0 && rival_->currentStateId() == NaviStateId::kFlick) {
            hitTick = tick;
            EXPECT_FLOAT_EQ(rival_->knockBackSpeed, speed);
        }
    }
    ASSERT_GE(hitTick, 0) << "the flight never reached the other captain";
    EXPECT_EQ(rival_->currentStateId(), NaviStateId::kFlick);
    EXPECT_FLOAT_EQ(rival_->health, health - 80.0f);
    EXPECT_FLOAT_EQ(captain_->health, health) << "the thrower is not touched";
    // Still lying in the Budl's way: a knocked-over captain takes no second knock.
    budl.position = rival_->position;
    budl.transit(BudlStateId::kFlying);
    for (int tick = 0; tick < 5; ++tick) collisionStep(budl);
    EXPECT_FLOAT_EQ(rival_->health, health - 80.0f);
}

// The second captain's whistle pops a grown sprout out for himself: the Budl falls back to him,
// not to the first captain, when it loses its leader.
TEST_F(VersusThrowTest, TheSecondCaptainsWhistlePopsASproutOutForHimself) {
    rival_->position = Vector3f{200.0f, 0.0f, 0.0f};
    rival_->cursorOffset = Vector3f{};
    ItemCreature& s = sprout(Vector3f{205.0f, 0.0f, 0.0f});
    s.player = -1;
    rival_->whistleAt(30.0f);
    ASSERT_FALSE(inGround(s));
    int popped = 0;
    forEachBudl([&](Budl& b) {
        if (!b.inState(BudlStateId::kAutoNuki)) return;
        ++popped;
        EXPECT_EQ(b.leader, rival_);
        EXPECT_EQ(b.owner, rival_);
    });
    EXPECT_EQ(popped, 1);
}

// Only a flying Budl of a side in two-captain play knocks over a captain of the other side; any
// other Budl passes through the captain untouched, as it always did.
TEST_F(VersusThrowTest, OnlyAFlyingBudlOfTheOtherSideInTwoCaptainPlayKnocksACaptainOver) {
    struct Case {
        const char* what;
        int twoCaptains;
        int side;
        int state;
        bool flicks;
    };
    const Case cases[] = {
        {"the other side's captain", 1, 0, BudlStateId::kFlying, true},
        {"its own side's captain", 1, 1, BudlStateId::kFlying, false},
        {"a Budl of nobody's side", 1, -1, BudlStateId::kFlying, false},
        {"a one-player game", 0, 0, BudlStateId::kFlying, false},
        {"a Budl hanging from a hand", 1, 0, BudlStateId::kHanged, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoCaptains_ = c.twoCaptains;
        rival_->reset();
        rival_->position = Vector3f{200.0f, 0.0f, 0.0f};
        rival_->pushVelocity = Vector3f{};
        const float health = rival_->health;
        Budl& budl = born(Budl::kRed, Vector3f{190.0f, 5.0f, 0.0f});
        budl.transit(c.state);
        budl.player = c.side;
        const Vector3f flight{150.0f, 20.0f, 0.0f};
        budl.velocity = flight;
        collisionStep(budl);
        EXPECT_EQ(rival_->currentStateId() == NaviStateId::kFlick, c.flicks);
        EXPECT_FLOAT_EQ(rival_->health, c.flicks ? health - 80.0f : health);
        if (!c.flicks) {
            EXPECT_EQ(budl.velocity.x, flight.x) << "no bounce off the captain";
            EXPECT_EQ(budl.velocity.z, flight.z) << "no bounce off the captain";
            EXPECT_EQ(rival_->pushVelocity.length(), 0.0f) << "no push";
        }
        budl.kill(false);
    }
}

}  // namespace
