// The field's small items: a buried sprout's life from flight to withering, its plucking and its
// count in the field; the seed's homing flight and collection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/world/budlet/budl.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/movie_game_hooks.h"
#include "game/world/generator.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/key_door.h"
#include "game/world/items/map_parts.h"
#include "game/world/items/pole.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/node/event_talker.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/budlet_world_test.h"
#include "tests/world/item_effects_test.h"

namespace {

namespace t = ambrel::test;

// A sprout of that colour placed at (100, 0, 0), not started.
BudlHeadItem* newSprout(ItemMgr& items, int colour) {
    auto* head = dynamic_cast<BudlHeadItem*>(items.birth(ItemMgr::kSprout));
    EXPECT_NE(head, nullptr);
    if (head == nullptr) return nullptr;
    Vector3f at{100.0f, 0.0f, 0.0f};
    head->init(at);
    head->colour = colour;
    return head;
}

class SproutItemsTest : public t::BudletWorldTest {
protected:
    SproutItemsTest() : BudletWorldTest(4, true) {}
    void SetUp() override {
        BudletWorldTest::SetUp();
        items_.emplace();
        itemMgr = &*items_;
        saved_ = BudlHeadItem::timings;
    }
    void releaseOthers() override {
        BudlHeadItem::timings = saved_;
        itemMgr = nullptr;
        items_.reset();
    }
    BudlHeadItem* sprout(int colour) { return newSprout(*items_, colour); }

    std::optional<ItemMgr> items_;
    BudlHeadTimings saved_;
};

// From the air to the ground, then leaf, bud, flower, withering and back to a buried leaf: each
// state in its order with the flower stage it sets, and the sprout counted in the field once.
TEST_F(SproutItemsTest, ASproutLivesFromFlightToWithering) {
    // Outside deterministic mode the sprout's draws come from the C library's stream, which the
    // tests before this one in the same program move: a fixed seed gives it the same draws always.
    std::srand(1);
    BudlHeadItem::timings = BudlHeadTimings{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    t::StdoutCapture out;
    BudlHeadItem* head = sprout(1);
    head->startAI(0);
    EXPECT_EQ(head->aiState, BudlHeadItem::kWait);
    EXPECT_EQ(GameStat::me.values[1], 1);
    head->transit(BudlHeadItem::kFlying);
    head->bounceCallback();
    std::string trail = std::to_string(head->aiState) + ":" + std::to_string(head->flowerStage);
    for (int frame = 0; frame < 3000 && trail.size() < 200; ++frame) {
        const int before = head->aiState;
        head->doAI();
        if (head->aiState != before)
            trail += " " + std::to_string(head->aiState) + ":" + std::to_string(head->flowerStage);
    }
    out.take();
    // Landed, bury, seed, sprouting, wait; grow to a bud, a flower; the flower withers to a leaf.
    const std::string expected = "2:0 3:0 4:0 5:0 6:0 7:0 8:1 6:1 7:1 8:2 6:2 10:2 11:0 3:0 4:0 5:0 6:0 7:0";
    EXPECT_EQ(trail.rfind(expected, 0), 0u) << trail;
    EXPECT_EQ(GameStat::me.values[1], 1) << "counted once, whatever its states";
    EXPECT_EQ(GameStat::work.values[1], 0);
}

// A sprout is born only while the Budlets on the map and those the Onions still have to let out
// (the first Onion of a colour outside two-captain play) stay below the limit of 100; the sprout a
// Budl turns into may reach it, as that Budl is still counted.
TEST_F(SproutItemsTest, ASproutIsBornOnlyBelowTheBudletLimit) {
    ItemCreature* onions[2] = {items_->birth(ItemMgr::kGoal), items_->birth(ItemMgr::kGoal)};
    ASSERT_NE(onions[0], nullptr);
    ASSERT_NE(onions[1], nullptr);
    struct Case {
        int onMap, firstPending, secondPending;
        bool turning, born;
    };
    const Case cases[] = {
        {99, 0, 0, false, true},  {100, 0, 0, false, false}, {100, 0, 0, true, true}, {101, 0, 0, true, false},
        {97, 3, 0, false, false}, {97, 0, 3, false, true},   {97, 2, 0, false, true},
    };
    for (const Case& c : cases) {
        GameStat::clearDay();
        GameStat::free.values[0] = c.onMap;
        GameStat::update();
        onions[0]->pendingEmit = c.firstPending;
        onions[1]->pendingEmit = c.secondPending;
        ItemMgr::budlTurnsIntoSprout = c.turning;
        ItemCreature* head = items_->birth(ItemMgr::kSprout);
        ItemMgr::budlTurnsIntoSprout = false;
        EXPECT_EQ(head != nullptr, c.born) << c.onMap << " on the map, pending " << c.firstPending << "/"
                                           << c.secondPending << (c.turning ? ", a Budl turning" : "");
        if (head != nullptr) head->kill(false);
    }
    GameStat::clearDay();
}

// Taking root stops a sprout's slide only at the variable and high frame rates; at the classic
// fixed rate it keeps its horizontal speed.
TEST_F(SproutItemsTest, TakingRootStopsTheSlideOnlyAtTheFreeFrameRates) {
    const int savedMode = gsys->frameRateMode;
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        gsys->frameRateMode = mode;
        BudlHeadItem* head = sprout(1);
        ASSERT_NE(head, nullptr);
        head->startAI(0);
        head->velocity = Vector3f{30.0f, 0.0f, -20.0f};
        head->transit(BudlHeadItem::kBury);
        EXPECT_EQ(head->velocity.x, mode < 2 ? 0.0f : 30.0f);
        EXPECT_EQ(head->velocity.z, mode < 2 ? 0.0f : -20.0f);
        EXPECT_NE(head->flags & (1u << 18), 0u) << "buried";
    }
    gsys->frameRateMode = savedMode;
}

TEST_F(SproutItemsTest, ACaptainPlucksTheBudletTheSproutHolds) {
    t::StdoutCapture out;
    BudlHeadItem* head = sprout(2);
    head->startAI(0);
    head->flowerStage = 1;
    const BuriedBudl held = head->buried();
    EXPECT_EQ(held.colour, 2);
    EXPECT_EQ(held.flowerStage, 1);
    EXPECT_TRUE(head->isPluckable());

    Budl* budl = head->pluck(captain_);
    ASSERT_NE(budl, nullptr);
    EXPECT_EQ(budl->colour, 2);
    EXPECT_EQ(budl->flowerStage, 1);
    EXPECT_FLOAT_EQ(budl->position.x, 100.0f);
    EXPECT_EQ(items_->getSize(), 0) << "the sprout goes";
    EXPECT_EQ(GameStat::me.values[2], 0);
    EXPECT_EQ(GameStat::work.values[2], 1);
}

TEST_F(SproutItemsTest, ASproutNeedsItsColourBeforeItStarts) {
    t::PanicCatcher catcher;
    t::StdoutCapture out;
    BudlHeadItem* head = sprout(3);
    EXPECT_NE(t::panicMessageOf([&] { head->startAI(0); }).find("set budlhead color before startAI"),
              std::string::npos);
}

TEST_F(SproutItemsTest, TheGlowSitsLowerOnAFlowerThanOnALeaf) {
    EXPECT_FLOAT_EQ(BudlHeadItem::lightOffset(0).x, 6.0f);
    EXPECT_FLOAT_EQ(BudlHeadItem::lightOffset(1).x, 4.0f);
    EXPECT_FLOAT_EQ(BudlHeadItem::lightOffset(2).x, 3.0f);
}

// A seed is drawn as the Budlet's leaf until it is killed.
TEST_F(SproutItemsTest, ASeedIsDrawnAsALeafUntilItIsKilled) {
    Shape* const saved = BudlMgr::headShapes[0];
    BudlMgr::headShapes[0] = t::readModel(t::sampleModel().build(), "budls/happas/leaf.mod");
    ASSERT_NE(BudlMgr::headShapes[0], nullptr);
    auto* seed = dynamic_cast<SeedItem*>(items_->birth(SeedItem::kObjectType));
    ASSERT_NE(seed, nullptr);
    Vector3f at{10.0f, 0.0f, 20.0f};
    seed->init(at);
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead);
        if (dead) seed->seedState = SeedItem::kDead;
        t::RecordingGraphics gfx;
        gfx.beginFrame();
        Camera camera;
        gfx.setCamera(&camera);
        seed->refresh(gfx);
        EXPECT_EQ(gfx.shapes.size(), dead ? 0u : 1u);
        EXPECT_FALSE(camera.objectPointOn);
    }
    BudlMgr::headShapes[0] = saved;
}

// Near, far and in between: how fast the seed flies, spins and rises for its distance.
TEST_F(SproutItemsTest, ASeedFliesFasterAndHigherFromFarAway) {
    struct Case {
        float distance;
        SeedItem::Flight flight;
    };
    const Case cases[] = {
        {10.0f, {1.0f, 200.0f, 30.0f}},   // a turn every two seconds
        {110.0f, {3.5f, 275.0f, 65.0f}},  // halfway
        {300.0f, {6.0f, 350.0f, 100.0f}},
    };
    for (const Case& c : cases) {
        const SeedItem::Flight f = SeedItem::flightAt(c.distance);
        EXPECT_FLOAT_EQ(f.spinRate, c.flight.spinRate) << c.distance;
        EXPECT_FLOAT_EQ(f.speed, c.flight.speed) << c.distance;
        EXPECT_FLOAT_EQ(f.liftHeight, c.flight.liftHeight) << c.distance;
    }
}

TEST_F(SproutItemsTest, AHomingSeedIsCollectedByTheCaptain) {
    t::StdoutCapture out;
    auto* seed = dynamic_cast<SeedItem*>(items_->birth(SeedItem::kObjectType));
    ASSERT_NE(seed, nullptr);
    Vector3f at{captain_->position.x + 30.0f, captain_->position.y, captain_->position.z};
    seed->init(at);
    EXPECT_EQ(seed->seedState, SeedItem::kWaiting);
    seed->seedState = SeedItem::kHoming;
    for (int frame = 0; frame < 60 && seed->isVisible(); ++frame) seed->update();
    EXPECT_FALSE(seed->isVisible());
    EXPECT_EQ(captain_->seedCount, 1);
    EXPECT_EQ(items_->getSize(), 0);
}

// Picking up a key tells the captain's listeners (an event of type 2 with the key generator's
// id), logs that id and plays the pick-up sound.
TEST_F(SproutItemsTest, APickedUpKeyIsToldToTheCaptainsListenersAndHeard) {
    struct Listener final : EventListener {
        void eventHook(const Event& event) override { heard.push_back(event); }
        std::vector<Event> heard;
    };
    static int sounds = 0;
    sounds = 0;
    vaudio::SystemSoundHooks hooks;
    hooks.playSystemSe = [](int /*id*/) { ++sounds; };
    vaudio::setSystemSoundHooks(hooks);
    Listener listener;
    captain_->eventListeners.add(&listener);
    Generator generator;
    generator.label = FourCharId{"key1"};
    auto* key = dynamic_cast<KeyItem*>(items_->birth(KeyItem::kObjectType));
    ASSERT_NE(key, nullptr);
    Vector3f at{10.0f, 0.0f, 0.0f};
    key->init(at);
    key->startAI(0);
    key->generator = &generator;
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    t::StdoutCapture out;
    CollEvent toKey(key, nullptr);
    captain_->collisionCallback(toKey);
    captain_->collisionCallback(toKey);  // gone: nothing more
    const std::string text = out.take();
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    listener.remove();
    vaudio::setSystemSoundHooks({});
    EXPECT_EQ(captain_->keyCount, 1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].type, 2);
    EXPECT_EQ(listener.heard[0].value, FourCharId{"key1"}.value);
    EXPECT_NE(text.find("navi: key->generator->id = 6b657931"), std::string::npos) << text;
    EXPECT_EQ(sounds, 1);
}

// A key is a plain creature to the world: an interaction an item would take (a flick, a strike)
// is refused and said so, and its touches reach no item AI.
TEST_F(SproutItemsTest, AKeyRefusesEveryInteractionAsAPlainCreature) {
    auto* key = dynamic_cast<KeyItem*>(items_->birth(KeyItem::kObjectType));
    ASSERT_NE(key, nullptr);
    Vector3f at{10.0f, 0.0f, 0.0f};
    key->init(at);
    key->startAI(0);
    InteractFlick flick(captain_, 100.0f, 0.0f, InteractFlick::kOwnFacing);
    InteractAttack strike(captain_, 10.0f, nullptr, 0);
    for (Interaction* interaction : std::initializer_list<Interaction*>{&flick, &strike}) {
        t::StdoutCapture out;
        std::string text;
        {
            t::ModulePrints prints;
            EXPECT_FALSE(key->acceptInteraction(*interaction));
        }
        text = out.take();
        char expected[96];
        std::snprintf(expected, sizeof expected, "objType=key creature %p got interaction %p", static_cast<void*>(key),
                      static_cast<void*>(interaction));
        EXPECT_NE(text.find(expected), std::string::npos) << text;
    }
    CollEvent touched(captain_, nullptr);
    key->collisionCallback(touched);
    key->bounceCallback();
    EXPECT_EQ(key->state, KeyItem::kShown);
    EXPECT_TRUE(key->isVisible());
}

// A key is hidden until started, then spins and sparkles; the captain touching it picks it up
// once (the key is gone) and uses it on a closed gate, which sinks 7.5 units and goes after
// 2.5 / 3 s, hittable while it sinks. Without a key a gate stays; a door keeps its key.
TEST_F(SproutItemsTest, TheCaptainPicksUpAKeyAndOpensAGateWithIt) {
    t::StdoutCapture out;
    auto* key = dynamic_cast<KeyItem*>(items_->birth(KeyItem::kObjectType));
    ASSERT_NE(key, nullptr);
    Vector3f at{10.0f, 0.0f, 0.0f};
    key->init(at);
    EXPECT_FALSE(key->isVisible());
    key->startAI(0);
    EXPECT_TRUE(key->isVisible());
    EXPECT_FLOAT_EQ(key->getBoundingRadius(), 25.0f);
    for (int i = 0; i < 180; ++i) key->update();  // six seconds: 7.2 radians, once round and on
    EXPECT_NEAR(key->faceDirection, 7.2f - 2.0f * 3.14159265f, 1e-3f);

    auto* gate = dynamic_cast<DoorItem*>(items_->birth(DoorItem::kGateType));
    auto* door = dynamic_cast<DoorItem*>(items_->birth(DoorItem::kDoorType));
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(door, nullptr);
    Vector3f gateAt{100.0f, 20.0f, 0.0f};
    gate->init(gateAt);
    door->init(gateAt);
    for (DoorItem* item : {gate, door}) {
        EXPECT_FLOAT_EQ(item->animSpeed, 30.0f);
        EXPECT_EQ(item->refreshed, 1);
    }
    EXPECT_FALSE(gate->isVisible());
    gate->startAI(0);
    door->startAI(0);
    EXPECT_FLOAT_EQ(gate->scale.y, 6.0f);
    EXPECT_FLOAT_EQ(door->scale.y, 1.0f);
    EXPECT_FLOAT_EQ(gate->getBoundingRadius(), 80.0f);
    EXPECT_FLOAT_EQ(door->getBoundingRadius(), 30.0f);

    Navi& captain = *captain_;
    CollEvent toGate(gate, nullptr);
    captain.collisionCallback(toGate);
    EXPECT_EQ(gate->state, DoorItem::kClosed);
    CollEvent toKey(key, nullptr);
    captain.collisionCallback(toKey);
    captain.collisionCallback(toKey);
    EXPECT_EQ(captain.keyCount, 1);
    EXPECT_EQ(key->state, KeyItem::kCollected);
    EXPECT_FALSE(key->isVisible());

    CollEvent toDoor(door, nullptr);
    captain.collisionCallback(toDoor);
    EXPECT_EQ(captain.keyCount, 1);
    EXPECT_EQ(door->state, DoorItem::kClosed);
    // The gate's SEB_WALL_DOWN (171) is played at its place, on a spare context of event type 4.
    std::optional<SeSystem> sounds;
    sounds.emplace();
    captain.collisionCallback(toGate);
    captain.collisionCallback(toGate);
    EXPECT_EQ(captain.keyCount, 0);
    EXPECT_EQ(gate->state, DoorItem::kSinking);
    EXPECT_EQ(sounds->spareIndex, 1) << "one sound";
    EXPECT_EQ(sounds->spares[0].eventType, 4);
    EXPECT_EQ(sounds->spares[0].owner, nullptr);
    EXPECT_FLOAT_EQ(sounds->spares[0].fixedPos.x, gate->position.x);
    EXPECT_FLOAT_EQ(sounds->spares[0].fixedPos.z, gate->position.z);
    sounds.reset();
    int frames = 0;
    while (gate->state == DoorItem::kSinking && frames < 100) {
        EXPECT_TRUE(gate->isAtari());
        gate->update();
        ++frames;
    }
    EXPECT_EQ(frames, 26);  // the timer falls below 0 on the frame after it reaches it
    EXPECT_EQ(gate->state, DoorItem::kGone);
    EXPECT_FALSE(gate->isVisible());
    EXPECT_FALSE(gate->isAtari());
    EXPECT_NEAR(gate->position.y, 20.0f - 3.0f * 2.6f, 1e-3f);
    EXPECT_EQ(items_->getSize(), 1);  // the door is left
}

// A pole takes a base of its own; each build step on the base raises the pole by 0.4 of its
// amount up to the target of 200, where the base is done for good; a pole loaded finished (and
// only then) finishes its base.
TEST_F(SproutItemsTest, BudletsExtendAPoleFromItsBaseToItsTarget) {
    t::StdoutCapture out;
    auto* pole = dynamic_cast<KusaItem*>(items_->birth(KusaItem::kObjectType));
    ASSERT_NE(pole, nullptr);
    Vector3f at{0.0f, 0.0f, 50.0f};
    pole->init(at);
    pole->startAI(0);
    ASSERT_NE(pole->base, nullptr);
    BoBaseItem& base = *pole->base;
    EXPECT_EQ(base.pole, pole);
    EXPECT_TRUE(base.isAlive());
    EXPECT_TRUE(base.ignoresCollision(*pole));
    EXPECT_FLOAT_EQ(pole->progress(), 50.0f);

    for (const float expected : {90.0f, 130.0f, 170.0f, 200.0f}) {
        InteractBuild step(nullptr, 0, 100.0f);
        EXPECT_TRUE(base.acceptInteraction(step));
        EXPECT_FLOAT_EQ(pole->progress(), expected);
        EXPECT_EQ(base.hitTimer, BoBaseItem::kHitFrames);
    }
    EXPECT_FALSE(base.isAlive());
    for (int i = 0; i < BoBaseItem::kHitFrames; ++i) base.update();
    EXPECT_EQ(base.hitTimer, 0);

    auto* key = items_->birth(KeyItem::kObjectType);
    InteractBuild onKey(nullptr, 0, 100.0f);
    EXPECT_FALSE(key->acceptInteraction(onKey));

    for (const auto& [saved, finished] : {std::pair{120.0f, false}, std::pair{200.0f, true}, std::pair{250.0f, true}}) {
        std::uint8_t bytes[4] = {};
        RamStream stream(bytes, sizeof(bytes));
        pole->health = saved;
        pole->doSave(stream);
        pole->startAI(0);  // a fresh pole and base
        stream.setPosition(0);
        pole->doLoad(stream);
        EXPECT_FLOAT_EQ(pole->progress(), saved);
        EXPECT_EQ(pole->base->building == 0, finished) << saved;
    }
}

namespace glow {

// The sprouts' effects over the day's effect files: the glow each sprout keeps, the effects of
// its flight, landing and growth, and every effect killed at once.
class SproutGlowTest : public t::ItemEffectsTest {
protected:
    BudlHeadItem* startedSprout(int colour) {
        BudlHeadItem* head = newSprout(*items_, colour);
        if (head != nullptr) head->startAI(0);
        return head;
    }
};

TEST_F(SproutGlowTest, EverySproutGlowsFromItsStartWhereItsLeafIs) {
    t::StdoutCapture out;
    for (int colour = 0; colour < 3; ++colour) {
        const int before = running();
        BudlHeadItem* head = startedSprout(colour);
        ASSERT_NE(head->light, nullptr) << colour;
        EXPECT_EQ(running(), before + 1);
        EXPECT_EQ(head->light->followed, &head->lightPosition);
        t::HeadlessGraphics gfx;
        head->refresh(gfx);
        EXPECT_FLOAT_EQ(head->lightPosition.x, 106.0f) << "six units along a leaf";
        EXPECT_FLOAT_EQ(head->light->size, 0.84f * head->lightBaseSize);
    }
}

// A sprout in flight turns its model against the flight: its top, and the glow on it, lie across
// the way it flies; on the ground it stands upright.
TEST_F(SproutGlowTest, AFlyingSproutsGlowLiesAcrossItsFlight) {
    t::StdoutCapture out;
    const struct {
        const char* what;
        bool onGround;
        Vector3f velocity;
        Vector3f light;
    } cases[] = {
        {"on the ground", true, {100.0f, 0.0f, 0.0f}, {106.0f, 0.0f, 0.0f}},
        {"flying along x", false, {100.0f, 0.0f, 0.0f}, {100.0f, 6.0f, 0.0f}},
        {"flying up", false, {0.0f, 50.0f, 0.0f}, {94.0f, 0.0f, 0.0f}},
        {"in the air at rest", false, {0.0f, 0.0f, 0.0f}, {106.0f, 0.0f, 0.0f}},
    };
    BudlHeadItem* head = startedSprout(0);
    ASSERT_NE(head, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        head->position = Vector3f{100.0f, 0.0f, 0.0f};
        head->rotation = Vector3f{};
        head->velocity = c.velocity;
        if (c.onGround) {
            head->flags |= Creature::kOnGround;
        } else {
            head->flags &= ~Creature::kOnGround;
        }
        t::HeadlessGraphics gfx;
        head->refresh(gfx);
        EXPECT_NEAR(head->lightPosition.x, c.light.x, 1e-4f);
        EXPECT_NEAR(head->lightPosition.y, c.light.y, 1e-4f);
        EXPECT_NEAR(head->lightPosition.z, c.light.z, 1e-4f);
    }
}

// A cut scene or the day's end kills every effect: a sprout never touches the generator it had
// once another effect took it, and lights up again when told to.
TEST_F(SproutGlowTest, AKilledGlowIsForgottenAndStartedAgain) {
    t::StdoutCapture out;
    BudlHeadItem* head = startedSprout(1);
    zen::particleGenerator* old = head->light;
    ASSERT_NE(old, nullptr);
    const std::vector<zen::particleGenerator*> others = killAllAndReuse();
    ASSERT_NE(std::find(others.begin(), others.end(), old), others.end()) << "the freed generator is reused";
    old->size = 7.0f;
    t::HeadlessGraphics gfx;
    head->refresh(gfx);
    EXPECT_FLOAT_EQ(old->size, 7.0f) << "another effect's generator keeps its size";
    EXPECT_EQ(head->light, nullptr);
    head->restartLight();
    EXPECT_EQ(head->light, nullptr) << "no generator is free";

    // The movie's take-over restarts every sprout's glow once the generators are free again.
    effects_->killAll();
    effects_->ptclMgr.step(0.0f);
    effects_->drawOnlyMgr.step(0.0f);
    BudlHeadItem* second = startedSprout(2);
    effects_->killAll();
    ambrel::flow::movieGameHooks().effectsKilled();
    ASSERT_NE(head->light, nullptr);
    ASSERT_NE(second->light, nullptr);
    EXPECT_NE(head->light, second->light);
    EXPECT_EQ(running(), 2);
    BudlHeadItem::restartLights();
    EXPECT_EQ(running(), 2) << "a sprout that glows starts no second glow";
}

TEST_F(SproutGlowTest, AKilledSproutFinishesOnlyItsOwnGlow) {
    t::StdoutCapture out;
    BudlHeadItem* head = startedSprout(0);
    const std::vector<zen::particleGenerator*> others = killAllAndReuse();
    head->kill(false);
    for (zen::particleGenerator* g : others) EXPECT_FALSE(g->finishing());
    EXPECT_EQ(GameStat::me.values[0], 0);
}

// Effect 49 follows it through the air and goes when it lands; landing on the ground starts 50
// and 51; the twinkle before it grows and its growth start game effects 9 and 10.
TEST_F(SproutGlowTest, FlightLandingAndGrowthStartTheirEffects) {
    t::StdoutCapture out;
    BudlHeadItem::timings = BudlHeadTimings{0.0f, 0.0f, 3.0f, 3.0f, 0.0f};
    BudlHeadItem* head = startedSprout(2);
    const int glowOnly = running();
    head->transit(BudlHeadItem::kFlying);
    ASSERT_NE(head->flyingEffect, nullptr);
    EXPECT_EQ(head->flyingEffect->followed, &head->flyingEffectPosition);
    EXPECT_EQ(running(), glowOnly + 1);
    head->position.x = 120.0f;
    head->doAI();
    EXPECT_FLOAT_EQ(head->flyingEffectPosition.x, 120.0f);
    zen::particleGenerator* flying = head->flyingEffect;
    head->bounceCallback();
    EXPECT_EQ(head->flyingEffect, nullptr);
    EXPECT_TRUE(flying->finishing());
    EXPECT_EQ(running(), glowOnly + 3) << "the landing's two effects, the flight's one finishing";
    int twinkles = 0;
    for (int frame = 0; frame < 600 && head->aiState != BudlHeadItem::kGrown; ++frame) {
        const int before = running();
        const int oneShot = head->oneShot;
        head->doAI();
        if (head->aiState == BudlHeadItem::kWait && oneShot == 0 && head->oneShot == 1) {
            ++twinkles;
            EXPECT_EQ(running(), before + 1) << "the twinkle (game effect 9)";
        }
        if (head->aiState == BudlHeadItem::kGrown) {
            EXPECT_EQ(running(), before + 1) << "game effect 10";
        }
    }
    EXPECT_EQ(twinkles, 1);
    EXPECT_EQ(head->aiState, BudlHeadItem::kGrown);
    BudlHeadItem::timings = BudlHeadTimings{};
}

// The sprout's glow, its flight's trail and its landing's soil only draw: in a deterministic day
// they start and run on the draw-only effects, so the simulation stream, and so the day's state
// hash, is where it would be without them.
TEST_F(SproutGlowTest, TheSproutsEffectsDrawNothingFromTheSimulationStream) {
    t::StdoutCapture out;
    ambrel::det::setRunModes(true, false);
    ambrel::det::reseedDay(1, 0);
    BudlHeadItem* head = startedSprout(0);
    ASSERT_NE(head->light, nullptr);
    const std::uint32_t simulation = ambrel::det::simulationStreamState();
    const std::uint32_t draws = ambrel::det::drawStreamState();
    head->transit(BudlHeadItem::kFlying);
    ASSERT_NE(head->flyingEffect, nullptr);
    for (int frame = 0; frame < 20; ++frame) effects_->update();
    head->bounceCallback();
    EXPECT_EQ(effects_->ptclMgr.activeGenerators(), 0);
    EXPECT_EQ(effects_->drawOnlyMgr.activeGenerators(), 4) << "the glow, the finishing trail, the two of the soil";
    for (int frame = 0; frame < 60; ++frame) effects_->update();
    const std::uint32_t after = ambrel::det::simulationStreamState();
    const std::uint32_t drawsAfter = ambrel::det::drawStreamState();
    ambrel::det::setRunModes(false, false);
    EXPECT_EQ(after, simulation);
    EXPECT_NE(drawsAfter, draws);
}

}  // namespace glow

}  // namespace

namespace {

// What a frame's item draws leave in the renderer (the labels and the lit set-ups), under an
// identity view with a console font of 8-wide glyphs.
class LabelGraphics : public t::HeadlessGraphics {
public:
    LabelGraphics() : savedFont_(gsys->consoleFont) {
        camera.view.makeIdentity();
        currentCamera = &camera;
        font.glyphs.resize(96);
        for (Font::Glyph& g : font.glyphs) g.advance = 8;
        gsys->consoleFont = &font;
    }
    ~LabelGraphics() override { gsys->consoleFont = savedFont_; }
    struct Label {
        Vector3f at;
        int x;
        std::string text;
        Colour colour;
        bool lit;
        int blend;
    };
    int printAt(Font* /*font*/, const Vector3f* offset, int x, int /*y*/, const char* format, ...) override {
        va_list args;
        va_start(args, format);
        char text[64];
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        labels.push_back({offset != nullptr ? *offset : Vector3f{}, x, text, primaryColour, lightingOn, blendPreset});
        return int(std::strlen(text));
    }
    bool setLighting(bool on, const std::uint32_t* word) override {
        if (on) ++litSetUps;
        return t::HeadlessGraphics::setLighting(on, word);
    }
    std::vector<Label> labels;
    int litSetUps = 0;
    Camera camera;
    Font font;

private:
    Font* savedFont_;
};

// A captain with keys at a door: the door's text is the door message, and only from the door's
// front side (its facing, +z here) does the captain cheer the course cleared.
TEST_F(SproutItemsTest, ACaptainWithAKeyCheersAtTheFrontOfADoor) {
    t::StdoutCapture out;
    auto* door = dynamic_cast<DoorItem*>(items_->birth(DoorItem::kDoorType));
    ASSERT_NE(door, nullptr);
    Vector3f at{0.0f, 0.0f, 0.0f};
    door->init(at);
    const struct {
        std::int32_t keys;
        bool cheering;
        Vector3f captain;
        bool cheers;
        bool writes;
        const char* text;
    } cases[] = {
        {0, false, {0.0f, 0.0f, 50.0f}, false, false, "a"},  // no key
        {1, false, {0.0f, 0.0f, 50.0f}, true, true, "b"},    // in front
        {1, false, {50.0f, 0.0f, 0.0f}, true, true, "c"},    // beside it counts as in front
        {2, false, {0.0f, 0.0f, -50.0f}, false, true, "d"},  // behind: the text, no cheer
        {1, true, {0.0f, 0.0f, 50.0f}, false, false, "e"},   // cheering already
    };
    EXPECT_FALSE(key_door::captainAtDoor(1, false, cases[1].captain, *door));  // placed: not visible
    door->startAI(0);
    for (const auto& c : cases) {
        door->texts[0] = c.text;
        EXPECT_EQ(key_door::captainAtDoor(c.keys, c.cheering, c.captain, *door), c.cheers) << c.text;
        EXPECT_EQ(std::string(key_door::doorMessage()) == c.text, c.writes) << c.text;
    }
    // Through the captain's collision: it enters the clear state once.
    Navi& captain = *captain_;
    captain.keyCount = 1;
    captain.position = Vector3f{0.0f, 0.0f, 40.0f};
    CollEvent toDoor(door, nullptr);
    captain.collisionCallback(toDoor);
    EXPECT_EQ(captain.currentStateId(), NaviStateId::kClear);
    EXPECT_EQ(captain.keyCount, 1);  // a door keeps the key
}

// The small items' draws: the key bobs and rocks with its spin, a door's name floats centred 40
// above it in white without lighting, the base is drawn only while it can be built on or its hit
// timer runs, and the pole is drawn lowered by what is left to build.
TEST_F(SproutItemsTest, KeysDoorsPolesAndBasesDrawAsTheyStand) {
    t::StdoutCapture out;
    LabelGraphics gfx;

    auto* key = dynamic_cast<KeyItem*>(items_->birth(KeyItem::kObjectType));
    Vector3f keyAt{10.0f, 5.0f, 0.0f};
    key->init(keyAt);
    key->startAI(0);
    key->faceDirection = 0.5f;
    key->refresh(gfx);
    EXPECT_NEAR(key->worldMatrix.m[1][3], 5.0f + 12.0f + 5.0f * std::sin(1.0f), 1e-4f);
    EXPECT_NEAR(key->worldMatrix.m[0][3], 10.0f, 1e-4f);
    EXPECT_EQ(gfx.litSetUps, 1);
    EXPECT_FLOAT_EQ(gfx.camera.objectPoint.y, 5.0f) << "lit from the key's own place";
    EXPECT_FALSE(gfx.camera.objectPointOn) << "only while the key is drawn";

    auto* door = dynamic_cast<DoorItem*>(items_->birth(DoorItem::kDoorType));
    Vector3f doorAt{0.0f, 10.0f, 30.0f};
    door->init(doorAt);
    door->startAI(0);
    door->texts[0] = "AB";
    door->refresh(gfx);
    ASSERT_EQ(gfx.labels.size(), 1u);
    EXPECT_EQ(gfx.labels[0].text, "AB");
    EXPECT_NEAR(gfx.labels[0].at.y, 50.0f, 1e-4f);
    EXPECT_EQ(gfx.labels[0].x, -8);  // half of 8 + 8 + 1
    EXPECT_FALSE(gfx.labels[0].lit);
    EXPECT_EQ(gfx.labels[0].colour.r, 255);
    EXPECT_EQ(gfx.labels[0].blend, 1);
    EXPECT_EQ(gfx.blendPreset, 0);  // put back

    auto* pole = dynamic_cast<KusaItem*>(items_->birth(KusaItem::kObjectType));
    Vector3f poleAt{0.0f, 0.0f, 0.0f};
    pole->init(poleAt);
    pole->startAI(0);
    ASSERT_NE(pole->base, nullptr);
    pole->refresh(gfx);
    EXPECT_NEAR(pole->worldMatrix.m[1][3], 50.0f - 200.0f, 1e-4f);
    BoBaseItem& base = *pole->base;
    const struct {
        std::uint8_t building;
        std::int8_t timer;
        bool drawn;
    } bases[] = {{1, 0, true}, {0, 3, true}, {0, 0, false}, {0, -1, false}};
    for (const auto& b : bases) {
        base.building = b.building;
        base.hitTimer = b.timer;
        const int before = gfx.litSetUps;
        base.refresh(gfx);
        EXPECT_EQ(gfx.litSetUps - before, b.drawn ? 1 : 0) << int(b.building) << "/" << int(b.timer);
    }
}

// The pole and its base draw their own models (the base only while it is drawn at all).
TEST_F(SproutItemsTest, APoleAndItsBaseDrawTheirModels) {
    t::StdoutCapture out;
    auto* pole = dynamic_cast<KusaItem*>(items_->birth(KusaItem::kObjectType));
    Vector3f at{0.0f, 0.0f, 0.0f};
    pole->init(at);
    pole->startAI(0);
    ASSERT_NE(pole->base, nullptr);
    const ItemMgr::StaticModel models[] = {ItemMgr::kPoleModel, ItemMgr::kPoleBaseModel};
    for (const ItemMgr::StaticModel which : models) {
        items_->staticShapes[which] = t::readModel(t::sampleModel().build(), "objects/rope/bou.mod");
        items_->staticShapesTried[which] = 1;
    }
    t::RecordingGraphics gfx;
    gfx.beginFrame();
    Camera camera;
    gfx.setCamera(&camera);
    pole->refresh(gfx);
    pole->base->refresh(gfx);
    pole->base->building = 0;
    pole->base->hitTimer = 0;
    pole->base->refresh(gfx);  // neither buildable nor hit: not drawn
    const std::vector<Shape*> drawn{items_->staticShapes[ItemMgr::kPoleModel],
                                    items_->staticShapes[ItemMgr::kPoleBaseModel]};
    EXPECT_EQ(gfx.shapes, drawn);
}

// A slider's label floats 20 above it, centred, and counts the riders it still waits for, never
// below 0.
TEST_F(SproutItemsTest, ASliderShowsTheRidersItStillNeeds) {
    LabelGraphics gfx;
    MapSlider slider(nullptr);
    slider.translation = Vector3f{5.0f, 10.0f, -5.0f};
    slider.settings[0] = 3;
    const struct {
        std::int32_t standing;
        const char* text;
    } cases[] = {{0, "3 to go!\n"}, {2, "1 to go!\n"}, {3, "0 to go!\n"}, {5, "0 to go!\n"}};
    for (const auto& c : cases) {
        slider.standingCount = c.standing;
        gfx.labels.clear();
        slider.drawShape(gfx);
        ASSERT_EQ(gfx.labels.size(), 1u) << c.standing;
        EXPECT_EQ(gfx.labels[0].text, c.text);
        EXPECT_NEAR(gfx.labels[0].at.y, 30.0f, 1e-4f);
        EXPECT_EQ(gfx.labels[0].x, -gfx.font.textWidth(c.text) / 2);
        EXPECT_FALSE(gfx.labels[0].lit);
        EXPECT_EQ(gfx.labels[0].blend, 1);
    }
    EXPECT_EQ(gfx.blendPreset, 0);  // put back
}

}  // namespace

// The slider's round trip at 30 updates a second: it waits at its start for its rider, travels 60
// units at 60 a second, stays at the end while the rider is on it, waits 2 seconds once the rider
// is off, and comes back by itself. Without riders needed it leaves with nobody on it.
TEST_F(SproutItemsTest, ASliderCarriesItsRiderToTheEndAndComesBackAlone) {
    const float savedDt = gsys->frameDt;
    gsys->frameDt = 1.0f / 30.0f;
    auto makeSlider = [](int needed) {
        auto slider = std::make_unique<MapSlider>(nullptr);
        slider->translation = Vector3f{100.0f, 0.0f, 0.0f};
        slider->hasRoute = true;
        slider->route = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 60.0f}};
        slider->settings[0] = needed;
        slider->waitAtStart = 0.51f;
        slider->waitAtEnd = 2.01f;
        slider->speed = 60.0f;
        slider->init();
        return slider;
    };
    // Runs updates with the riders standing on it until the motion state changes; the count of them.
    auto runUntilChange = [](MapSlider& s, int riders, int limit) {
        const int before = s.motion;
        for (int n = 1; n <= limit; ++n) {
            s.standingCount = riders;
            s.update();
            if (s.motion != before) return n;
        }
        return -1;
    };
    auto slider = makeSlider(1);
    EXPECT_FLOAT_EQ(slider->translation.z, 0.0f);
    EXPECT_FLOAT_EQ(slider->placement.x, 100.0f);
    EXPECT_EQ(slider->motion, MapSlider::kWaiting);
    EXPECT_EQ(runUntilChange(*slider, 0, 120), -1) << "no rider: it keeps waiting";
    EXPECT_FLOAT_EQ(slider->waitTimer, 0.51f);
    // The rider gets on, off after 5 frames (the wait restarts), and on again for the whole wait.
    EXPECT_EQ(runUntilChange(*slider, 1, 5), -1);
    EXPECT_EQ(runUntilChange(*slider, 0, 1), -1);
    EXPECT_EQ(runUntilChange(*slider, 1, 30), 16) << "the half-second wait starts again";
    EXPECT_EQ(slider->motion, MapSlider::kToEnd);
    EXPECT_EQ(runUntilChange(*slider, 1, 60), 31) << "60 units at 60 a second, within 1 of the end";
    EXPECT_EQ(slider->motion, MapSlider::kArrived);
    EXPECT_NEAR(slider->translation.z, 60.0f, 1.0f);
    EXPECT_EQ(runUntilChange(*slider, 1, 300), -1) << "the rider stays on: it stays at the end";
    EXPECT_EQ(runUntilChange(*slider, 0, 1), 1);
    EXPECT_EQ(slider->motion, MapSlider::kWaiting);
    EXPECT_EQ(runUntilChange(*slider, 0, 90), 61) << "2 seconds at the end, then back without riders";
    EXPECT_EQ(slider->motion, MapSlider::kToStart);
    EXPECT_EQ(runUntilChange(*slider, 0, 60), 31);
    EXPECT_NEAR(slider->translation.z, 0.0f, 1.0f);
    EXPECT_NEAR(slider->transform.m[2][3], slider->translation.z, 1e-4f) << "the transform follows";

    auto alone = makeSlider(0);
    EXPECT_EQ(runUntilChange(*alone, 0, 30), 16) << "nobody needed: it leaves when its wait runs out";

    // Without a route it turns about its z axis at its placement, half a radian a second.
    MapSlider spinner(nullptr);
    spinner.translation = Vector3f{5.0f, 1.0f, 2.0f};
    spinner.rotation.y = 0.25f;
    spinner.init();
    for (int n = 0; n < 30; ++n) spinner.update();
    EXPECT_NEAR(spinner.rotation.z, (0.25f + 1.0f) * 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(spinner.translation.x, 5.0f);
    EXPECT_EQ(spinner.motion, MapSlider::kWaiting);

    // A pushed entity drifts and slows by a tenth each frame: about a third of its speed after ten.
    MapEntity entity(nullptr);
    entity.push({30.0f, 0.0f, 0.0f});
    for (int n = 0; n < 10; ++n) entity.update();
    EXPECT_NEAR(entity.velocity.x, 30.0f * std::pow(0.9f, 10.0f), 1e-3f);
    EXPECT_GT(entity.translation.x, 6.0f);
    gsys->frameDt = savedDt;
}
