// The captain hurt and held by the world: the interactions it receives with the health setting and
// hard mode, its death and the game over, and the states it is put in (knocked over, pressed,
// buried, stuck, idling, punching, the wipe-out).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "game/audio/scene_mute.h"
#include "game/audio/sound_interface.h"
#include "game/audio/stick_input.h"
#include "game/audio/system_sounds.h"
#include "game/port/hard_mode.h"
#include "game/port/random_streams.h"
#include "game/port/run_mode.h"
#include "game/screens/effect_mgr.h"
#include "game/screens/particle_generator.h"
#include "game/screens/particle_manager.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_demo_sunset.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/captains/navi_state.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/game_movie_interface.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_demo_handler.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/ufo_item.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "src/sysBrisel/world/stick_sound_vector.h"
#include "tests/support/output_capture.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/world/draw_only_effects.h"
#include "tests/world/list_object_mgr.h"

namespace {

namespace t = ambrel::test;
using S = NaviStateId;

int gHealthPct = 100;

struct Messages final : GameInterface {
    int message(int code, int value) override {
        got.emplace_back(code, value);
        return 1;
    }
    bool has(int code, int value) const {
        for (const auto& m : got) {
            if (m.first == code && m.second == value) return true;
        }
        return false;
    }
    std::vector<std::pair<int, int>> got;
};

// An enemy that takes every attack it is sent.
class Target final : public Creature {
public:
    Target() : Creature(&props()) { health = 10.0f; }
    static CreatureProp& props() {
        static CreatureProp p;
        return p;
    }
    void refresh(Graphics& /*gfx*/) override {}
    void doKill() override {}
    bool acceptInteraction(Interaction& interaction) override {
        if (interaction.kind == Interaction::Attack || interaction.kind == Interaction::Flick) ++hits;
        return true;
    }
    int hits = 0;
};

using Targets = ambrel::test::ListObjectMgr;

class NaviDamageTest : public t::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        system_.emplace(std::size_t(16) << 20);
        naviMgr = nullptr;
        BudlMotionTable::clear();
        ambrel::det::setRunModes(false, false);
        savedHooks_ = naviHooks();
        NaviHooks hooks = savedHooks_;
        hooks.naviHealthPct = [] { return gHealthPct; };
        setNaviHooks(hooks);
        gHealthPct = 100;
        gsys->frameDt = 1.0f / 60.0f;
        gsys->frameRateMode = 0;
        ItemCreature::freeze = 0;
        gameflow().gameInterface = &messages_;
        t::StdoutCapture quiet;
        mgr_ = ambrel::heapNew<NaviMgr>(2);
        naviMgr = mgr_;
        first_ = mgr_->birthNavi();
        first_->reset();
    }
    void TearDown() override {
        ambrel::runmodes::setHard(false);
        setNaviHooks(savedHooks_);
        gameflow().gameInterface = nullptr;
        dayTekiMgr = nullptr;
        ItemCreature::freeze = 0;
        naviMgr = nullptr;
        BudlMotionTable::clear();
        system_.reset();
        TempDirTest::TearDown();
    }
    Navi& second() {
        Navi* navi = mgr_->birthNavi();
        navi->reset();
        return *navi;
    }
    static void tick(Navi& navi, int n = 1) {
        for (int i = 0; i < n; ++i) navi.stateMachine->exec(navi);
    }
    static void animKey(Navi& navi, int type) {
        BaniKeyEvent event{};
        event.type = type;
        navi.onKeyEvent(event);
    }
    static void press(Navi& navi, std::uint32_t keys) {
        navi.controller->previousButtons = navi.controller->buttons;
        navi.controller->buttons = keys;
    }

    std::optional<t::ScopedTestSystem> system_;
    NaviHooks savedHooks_;
    Messages messages_;
    NaviMgr* mgr_ = nullptr;
    Navi* first_ = nullptr;
};

// One interaction of each kind that acts on a captain, at full health, with the health setting
// and hard mode.
TEST_F(NaviDamageTest, TheDamageTableOfInteractionsStatesSettingsAndHardMode) {
    enum Kind { kAttack, kBury, kSuck, kPress, kSwallow, kBomb, kFlick, kBubble, kFire, kWind, kGeyzer };
    struct Case {
        const char* name;
        Kind kind;
        int before;  // the state the captain is in when hit
        int pct;
        bool hard;
        bool accepted;
        float health;
        int after;
    };
    const Case cases[] = {
        {"attack", kAttack, S::kWalk, 100, false, true, 80.0f, S::kWalk},
        {"attack, halved by 200%", kAttack, S::kWalk, 200, false, true, 90.0f, S::kWalk},
        {"attack, unhurt below 0%", kAttack, S::kWalk, -1, false, true, 100.0f, S::kWalk},
        {"attack, 0% is as 100%", kAttack, S::kWalk, 0, false, true, 80.0f, S::kWalk},
        {"attack, hard", kAttack, S::kWalk, 100, true, true, 70.0f, S::kWalk},
        {"attack, hard and halved", kAttack, S::kWalk, 200, true, true, 85.0f, S::kWalk},
        {"attack while knocked over", kAttack, S::kFlick, 100, false, false, 100.0f, S::kFlick},
        {"attack at the Onion window", kAttack, S::kContainer, 100, false, false, 100.0f, S::kContainer},
        {"bury", kBury, S::kWalk, 100, false, true, 80.0f, S::kBury},
        {"suck", kSuck, S::kWalk, 100, false, true, 80.0f, S::kWalk},
        {"press", kPress, S::kWalk, 100, false, true, 80.0f, S::kPressed},
        {"press while pressed", kPress, S::kPressed, 100, false, false, 100.0f, S::kPressed},
        {"swallow takes a fixed 10", kSwallow, S::kWalk, 100, false, true, 90.0f, S::kWalk},
        {"swallow, hard", kSwallow, S::kWalk, 100, true, true, 85.0f, S::kWalk},
        {"bomb", kBomb, S::kWalk, 100, false, true, 80.0f, S::kFlick},
        {"bomb in the wipe-out", kBomb, S::kBudlZero, 100, false, false, 100.0f, S::kBudlZero},
        {"flick", kFlick, S::kWalk, 100, false, true, 80.0f, S::kFlick},
        {"bubble", kBubble, S::kWalk, 100, false, true, 80.0f, S::kFlick},
        {"fire", kFire, S::kWalk, 100, false, true, 80.0f, S::kFlick},
        {"wind", kWind, S::kWalk, 100, false, true, 100.0f, S::kWalk},
        {"wind while buried", kWind, S::kBury, 100, false, false, 100.0f, S::kBury},
        {"geyser", kGeyzer, S::kWalk, 100, false, true, 100.0f, S::kGeyzer},
        {"geyser on a pellet", kGeyzer, S::kPellet, 100, false, false, 100.0f, S::kPellet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Navi& navi = *first_;
        navi.health = 100.0f;
        navi.damageReaction = false;
        navi.transit(c.before);
        ItemCreature::freeze = 0;
        gHealthPct = c.pct;
        ambrel::runmodes::setHard(c.hard);
        const Vector3f wind{5.0f, 0.0f, -3.0f};
        const float d = 20.0f;
        bool accepted = false;
        t::StdoutCapture quiet;
        switch (c.kind) {
            case kAttack: {
                InteractAttack i(nullptr, d, nullptr, 0);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kBury: {
                InteractBury i(nullptr, 0, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kSuck: {
                InteractSuck i(nullptr, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kPress: {
                InteractPress i(nullptr, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kSwallow: {
                InteractSwallow i(nullptr, 0, nullptr);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kBomb: {
                InteractBomb i(nullptr, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kFlick: {
                InteractFlick i(nullptr, 50.0f, d, InteractFlick::kOwnFacing);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kBubble: {
                InteractBubble i(nullptr, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kFire: {
                InteractFire i(nullptr, d);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kWind: {
                InteractWind i(nullptr, wind, 0);
                accepted = navi.acceptInteraction(i);
                break;
            }
            case kGeyzer: {
                InteractGeyzer i(nullptr, Vector3f{100.0f, 0.0f, 0.0f}, 0.0f);
                accepted = navi.acceptInteraction(i);
                break;
            }
        }
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_FLOAT_EQ(navi.health, c.health);
        EXPECT_EQ(navi.currentStateId(), c.after);
        if (c.kind == kWind && c.accepted) {
            EXPECT_FLOAT_EQ(navi.velocity.x, wind.x);
        }
        if (c.accepted && c.health < 100.0f) {
            EXPECT_FLOAT_EQ(navi.lifeGauge.targetFraction, c.health / 100.0f);
        }
        EXPECT_EQ(ItemCreature::freeze, 0);
    }
}

// An enemy's attack lowers life; at 1.0 or less the captain goes down when its damage motion ends,
// and the last captain's fall is the game over with the day's end at the end of its motion.
TEST_F(NaviDamageTest, AnAttackedCaptainDiesWhenItsDamageMotionEndsAndTheLastOneEndsTheGame) {
    Navi& other = second();
    t::StdoutCapture quiet;
    struct Step {
        Navi* navi;
        float damage;
        bool gameOver;
    };
    for (const Step& s : {Step{first_, 99.5f, false}, Step{&other, 100.0f, true}}) {
        Navi& navi = *s.navi;
        InteractAttack attack(nullptr, s.damage, nullptr, 0);
        ASSERT_TRUE(navi.acceptInteraction(attack));
        EXPECT_TRUE(navi.damageReaction);
        EXPECT_EQ(navi.currentStateId(), S::kWalk);  // still up while the damage motion plays
        InteractAttack again(nullptr, s.damage, nullptr, 0);
        EXPECT_FALSE(navi.acceptInteraction(again));  // one hit per damage motion
        animKey(navi, BaniKeyEvent::kFinished);
        EXPECT_FALSE(navi.damageReaction);
        EXPECT_EQ(navi.currentStateId(), S::kDead);
        EXPECT_FLOAT_EQ(navi.health, 0.0f);
        EXPECT_EQ(ItemCreature::freeze == Navi::kGameOverFreeze, s.gameOver);
        EXPECT_EQ(messages_.has(16, 1), s.gameOver);
        InteractFlick flick(nullptr, 100.0f, 10.0f, InteractFlick::kOwnFacing);
        EXPECT_FALSE(navi.acceptInteraction(flick));  // a dead captain is left alone
    }
    EXPECT_FALSE(messages_.has(5, 1));
    animKey(other, BaniKeyEvent::kFinished);  // the last one's down motion ends the day
    EXPECT_TRUE(messages_.has(5, 1));
}

// The sound and rumble code reads the current player: an interaction received by the second captain
// runs as player 1, and the context before it comes back afterwards.
TEST_F(NaviDamageTest, AnInteractionRunsInItsCaptainsPlayerContext) {
    struct Probe final : Interaction {
        Probe() : Interaction(Talk, nullptr) {}
        bool receiveNavi(Creature& /*target*/) override {
            seen = Navi::currentPlayer;
            return true;
        }
        int seen = -2;
    };
    Navi& other = second();
    Probe probe;
    ASSERT_TRUE(other.acceptInteraction(probe));
    EXPECT_EQ(probe.seen, 1);
    EXPECT_EQ(Navi::currentPlayer, -1);
}

TEST_F(NaviDamageTest, ADeadCaptainDoesNotStandForTheOtherWhateverItsHealth) {
    Navi& other = second();
    EXPECT_FALSE(first_->isLastCaptainStanding());
    other.transit(S::kDead);
    other.health = 50.0f;
    EXPECT_TRUE(first_->isLastCaptainStanding());
    other.transit(S::kWalk);
    other.health = 1.0f;  // 1.0 is down already
    EXPECT_TRUE(first_->isLastCaptainStanding());
}

// Knocked over: slides back at the knock speed, falls, lies, gets up and walks on, or stays down.
TEST_F(NaviDamageTest, AFlickedCaptainGetsUpOrStaysDownByItsHealth) {
    for (const float damage : {20.0f, 99.5f}) {
        SCOPED_TRACE(damage);
        t::StdoutCapture quiet;
        Navi& navi = *first_;
        navi.transit(S::kWalk);
        navi.health = 100.0f;
        navi.faceDirection = 0.0f;
        InteractBomb bomb(nullptr, damage);
        ASSERT_TRUE(navi.acceptInteraction(bomb));
        tick(navi);
        const float speed = std::sqrt(navi.velocity.x * navi.velocity.x + navi.velocity.z * navi.velocity.z);
        EXPECT_GE(speed, 100.0f);
        EXPECT_LE(speed, 110.0f);
        EXPECT_LT(navi.velocity.z, 0.0f);        // backwards along the facing
        animKey(navi, BaniKeyEvent::kFinished);  // falls
        animKey(navi, BaniKeyEvent::kFinished);  // lies
        tick(navi, 10);                          // the lying time is at most 0.1 s
        EXPECT_EQ(navi.currentStateId(), S::kFlick);
        animKey(navi, BaniKeyEvent::kFinished);  // up
        EXPECT_EQ(navi.currentStateId(), damage < 99.0f ? S::kWalk : S::kDead);
    }
}

TEST_F(NaviDamageTest, APressedCaptainIsFlatThenSpringsBackAndWalksOrDies) {
    for (const float damage : {10.0f, 100.0f}) {
        SCOPED_TRACE(damage);
        t::StdoutCapture quiet;
        Navi& navi = *first_;
        navi.transit(S::kWalk);
        navi.health = 100.0f;
        InteractPress press(nullptr, damage);
        ASSERT_TRUE(navi.acceptInteraction(press));
        EXPECT_EQ(navi.currentStateId(), S::kPressed);
        tick(navi, 30);  // half a second: flat and wide
        EXPECT_FLOAT_EQ(navi.scale.x, 2.0f);
        EXPECT_FLOAT_EQ(navi.scale.y, 0.01f);
        tick(navi, 90);  // half way back
        EXPECT_NEAR(navi.scale.y, 0.505f, 0.01f);
        EXPECT_NEAR(navi.scale.x, 1.5f, 0.01f);
        tick(navi, 65);
        EXPECT_FLOAT_EQ(navi.scale.y, 1.0f);
        EXPECT_EQ(navi.currentStateId(), damage < 99.0f ? S::kWalk : S::kDead);
    }
}

// Buried: shaking rounds dig the captain out, or it climbs out by itself after 600 updates.
TEST_F(NaviDamageTest, ABuriedCaptainEscapesByShakingOrAfterFiveSeconds) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    InteractBury bury(nullptr, 0, 0.0f);
    ASSERT_TRUE(navi.acceptInteraction(bury));
    tick(navi, 599);
    animKey(navi, BaniKeyEvent::kFinished);  // another buried motion
    EXPECT_EQ(navi.currentStateId(), S::kBury);
    tick(navi);
    animKey(navi, BaniKeyEvent::kFinished);  // the escape motion ends
    EXPECT_EQ(navi.currentStateId(), S::kWalk);

    // Three rounds of three alternating pushes (p58 = p59 = 3).
    ASSERT_TRUE(navi.acceptInteraction(bury));
    for (int round = 0; round < 3; ++round) {
        for (int push = 0; push < 4; ++push) {
            navi.controller->stickX = push % 2 == 0 ? 74 : -74;
            tick(navi);
        }
        animKey(navi, BaniKeyEvent::kFinished);
    }
    navi.controller->stickX = 0;
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
}

// The shaking throws out a clod of earth at each dig key; before the shaking starts no key does.
TEST_F(NaviDamageTest, ShakingFreeThrowsOutAClodAtEachDigKey) {
    struct Clod final : KEffect {
        void emit(const Vector3f& at) override { places.push_back(at); }
        std::vector<Vector3f> places;
    };
    t::StdoutCapture quiet;
    Clod clod;
    GameEffectTable table;
    table.entries[3] = &clod;
    GameCoreSection::effectTable = &table;
    Navi& navi = *first_;
    navi.position = Vector3f{10.0f, 0.0f, -5.0f};
    InteractBury bury(nullptr, 0, 0.0f);
    ASSERT_TRUE(navi.acceptInteraction(bury));
    constexpr int kDigKey = 8;
    animKey(navi, kDigKey);  // still buried: no clod
    for (int push = 0; push < 2; ++push) {
        navi.controller->stickX = push % 2 == 0 ? 74 : -74;
        tick(navi);
    }
    animKey(navi, kDigKey);
    animKey(navi, kDigKey);
    GameCoreSection::effectTable = nullptr;
    ASSERT_EQ(clod.places.size(), 2u);
    EXPECT_FLOAT_EQ(clod.places[0].x, 10.0f);
    EXPECT_FLOAT_EQ(clod.places[0].z, -5.0f);
}

// The buried captain reads its stick in the walking directions: pushes of 0.78 at about 20 degrees,
// just short of a shake as they come, are shakes once the gate correction has made them 0.84. The
// clod the shaking throws out takes its way from the game's stream.
TEST_F(NaviDamageTest, ABuriedCaptainsShakesAreReadInTheWalkingDirections) {
    struct Clod final : KEffect {
        void emit(const Vector3f& /*at*/) override { ++count; }
        int count = 0;
    };
    t::StdoutCapture quiet;
    Clod clod;
    GameEffectTable table;
    table.entries[3] = &clod;
    GameCoreSection::effectTable = &table;
    Navi& navi = *first_;
    InteractBury bury(nullptr, 0, 0.0f);
    ASSERT_TRUE(navi.acceptInteraction(bury));
    constexpr int kDigKey = 8;
    for (const int sign : {1, -1}) {
        navi.controller->stickX = std::int8_t(20 * sign);
        navi.controller->stickY = std::int8_t(54 * sign);
        tick(navi);
    }
    ambrel::det::setRunModes(true, false);  // the game's stream draws in deterministic play only
    const std::uint32_t before = ambrel::det::simulationStreamState();
    animKey(navi, kDigKey);
    const std::uint32_t after = ambrel::det::simulationStreamState();
    ambrel::det::setRunModes(false, false);
    GameCoreSection::effectTable = nullptr;
    EXPECT_EQ(clod.count, 1);
    EXPECT_NE(after, before);
}

// Clinging creatures: the fifth quick shake throws them off; a slow one starts the count again.
TEST_F(NaviDamageTest, TheFifthQuickShakeThrowsOffTheCreaturesThatCling) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    Target clinger;
    ASSERT_TRUE(clinger.startStick(&navi, nullptr));
    navi.transit(S::kStuck);
    const auto shakeA = [&] {
        press(navi, Controller::kA);
        tick(navi);
        press(navi, 0);
        tick(navi);
    };
    for (int i = 0; i < 4; ++i) shakeA();
    tick(navi, 30);  // half a second: the count restarts
    for (int i = 0; i < 4; ++i) shakeA();
    EXPECT_EQ(clinger.hits, 0);
    std::srand(7);  // an even chance at each fifth shake
    for (int tries = 0; tries < 100 && navi.stickers != nullptr; ++tries) shakeA();
    EXPECT_GE(clinger.hits, 1);
    EXPECT_EQ(navi.stickers, nullptr);
    tick(navi);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
}

// Only a strong push against the last one is a shake: a nudge of the stick to and fro throws nobody off.
TEST_F(NaviDamageTest, OnlyStrongAlternatingPushesShakeOffTheCreaturesThatCling) {
    t::StdoutCapture quiet;
    const struct {
        std::int8_t push;
        bool thrownOff;
    } cases[] = {{10, false}, {60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.push));
        Navi& navi = *first_;
        Target clinger;
        ASSERT_TRUE(clinger.startStick(&navi, nullptr));
        navi.transit(S::kStuck);
        std::srand(7);  // an even chance at each fifth shake
        for (int i = 0; i < 100 && navi.stickers != nullptr; ++i) {
            navi.controller->stickX = std::int8_t(i % 2 == 0 ? c.push : -c.push);
            tick(navi);
        }
        navi.controller->stickX = 0;
        EXPECT_EQ(clinger.hits > 0, c.thrownOff);
        if (navi.stickers != nullptr) navi.removeSticker(clinger);
        navi.transit(S::kWalk);
    }
}

// The punch hits every enemy in reach in front while its window is open; the flying and those
// behind are spared.
TEST_F(NaviDamageTest, ThePunchHitsTheEnemiesInReachInFrontAndNotTheFlyingOrThoseBehind) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    navi.faceDirection = 0.0f;
    Target ahead, aside, behind, flying, far;
    const float reach = navi.getBoundingRadius() + ahead.getBoundingRadius() + 10.0f;
    ASSERT_GT(reach, 11.0f);
    const struct {
        Target* target;
        Vector3f at;
        int hits;
    } cases[] = {
        {&ahead, {0.0f, 0.0f, 10.0f}, 1}, {&aside, {10.0f, 0.0f, 0.5f}, 1},       {&behind, {3.0f, 0.0f, -10.0f}, 0},
        {&flying, {0.0f, 0.0f, 5.0f}, 0}, {&far, {0.0f, 0.0f, reach + 60.0f}, 0},
    };
    flying.flags |= Creature::kFlying;
    Targets enemies;
    for (const auto& c : cases) {
        c.target->position = c.at;
        enemies.list.push_back(c.target);
    }
    dayTekiMgr = &enemies;
    navi.transit(S::kAttack);
    tick(navi);
    EXPECT_EQ(ahead.hits, 0);  // the window opens on the motion's action key
    animKey(navi, 1);
    tick(navi);
    tick(navi);  // the window closed with the first hits
    for (const auto& c : cases) EXPECT_EQ(c.target->hits, c.hits);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
}

TEST_F(NaviDamageTest, TheGatherKeyDuringThePunchWhistlesWhenItEnds) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    navi.transit(S::kAttack);
    press(navi, Controller::kB);
    tick(navi);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kGather);
}

TEST_F(NaviDamageTest, IdlingEndsOnAKeyAndLongNeglectTurnsTheCaptainIntoAPellet) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    navi.transit(S::kIdle);
    navi.idleTimer = 20.0f;
    tick(navi);
    EXPECT_EQ(navi.currentStateId(), S::kIdle);
    press(navi, Controller::kA);
    tick(navi);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
    EXPECT_FLOAT_EQ(navi.idleTimer, 0.0f);

    press(navi, 0);
    navi.transit(S::kIdle);
    navi.idleTimer = 141.0f;
    tick(navi);
    EXPECT_EQ(navi.currentStateId(), S::kPellet);
    EXPECT_FLOAT_EQ(navi.idleTimer, 1.0f);
    tick(navi);  // no pellet to lie as: up at once
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
    EXPECT_FALSE(navi.pelletForm);
}

TEST_F(NaviDamageTest, TheWipeOutEndsTheDayThirtyTicksLater) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    navi.transit(S::kBudlZero);
    EXPECT_EQ(ItemCreature::freeze, Navi::kGameOverFreeze);
    EXPECT_TRUE(messages_.has(14, 0));
    tick(navi, 29);
    EXPECT_FALSE(messages_.has(5, 0));
    tick(navi);
    EXPECT_TRUE(messages_.has(5, 0));
}

TEST_F(NaviDamageTest, TheRopeExitJumpsUpAndForwardAndLandsWalking) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    navi.faceDirection = 0.0f;
    navi.transit(S::kRope);
    tick(navi);  // no rope held: off at once
    EXPECT_EQ(navi.currentStateId(), S::kRopeExit);
    EXPECT_FLOAT_EQ(navi.velocity.y, 200.0f);
    EXPECT_FLOAT_EQ(navi.velocity.z, 50.0f);
    navi.bounceCallback();
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
}

// Drawing: the pressed state keeps its flattened scale, every other state draws at the model scale;
// a look-at target set for 10 passes is dropped after them.
TEST_F(NaviDamageTest, ThePressedScaleSurvivesTheDrawAndALookAtEndsWithItsCountdown) {
    t::StdoutCapture quiet;
    t::RecordingGraphics gfx;
    Navi& navi = *first_;
    InteractPress press(nullptr, 10.0f);
    ASSERT_TRUE(navi.acceptInteraction(press));
    tick(navi);
    navi.refresh(gfx);
    EXPECT_FLOAT_EQ(navi.scale.y, 0.01f);
    navi.transit(S::kWalk);
    navi.refresh(gfx);
    EXPECT_FLOAT_EQ(navi.scale.y, 1.0f);

    Vector3f point{0.0f, 0.0f, -50.0f};
    navi.lookAtTarget = &point;
    navi.lookAtCountdown = 10;
    for (int pass = 0; pass < 9; ++pass) navi.refresh(gfx);
    EXPECT_EQ(navi.lookAtTarget, &point);
    navi.refresh(gfx);
    EXPECT_EQ(navi.lookAtTarget, nullptr);
    EXPECT_FLOAT_EQ(navi.headYaw, 0.0f);

    // Straight behind: the head turns as far as 120 degrees and stops there.
    navi.faceDirection = 0.0f;
    navi.lookAtTarget = &point;
    navi.lookAtCountdown = 0;
    for (int pass = 0; pass < 400; ++pass) navi.refresh(gfx);
    EXPECT_NEAR(std::fabs(angleDifference(navi.headYaw, 0.0f)), 2.0943952f, 1e-5f);
}

TEST_F(NaviDamageTest, WalkTargetChevronsFadeInAndOutAlongTheLineAndNeedFortyUnits) {
    float at[8];
    float alpha[8];
    EXPECT_EQ(Navi::walkChevrons(39.0f, 0, at, alpha, 8), 0);
    // Clock 0: chevrons at 18, 50, 82 on a line of 100 - 12; the first is still invisible.
    ASSERT_EQ(Navi::walkChevrons(100.0f, 0, at, alpha, 8), 2);
    EXPECT_FLOAT_EQ(at[0], 50.0f);
    EXPECT_FLOAT_EQ(alpha[0], 215.0f);  // capped
    EXPECT_FLOAT_EQ(at[1], 82.0f);
    EXPECT_FLOAT_EQ(alpha[1], 215.0f * 6.0f / 30.0f);  // fading out before the end
    // 100 ms later the line has scrolled by 7 units: the first fades in.
    ASSERT_EQ(Navi::walkChevrons(100.0f, 100, at, alpha, 8), 2);
    EXPECT_FLOAT_EQ(at[0], 25.0f);
    EXPECT_NEAR(alpha[0], 215.0f * 7.0f / 30.0f, 1e-3f);
}

// The chevrons go to the renderer with a texture coordinate for each corner: the real renderer
// sends one with every vertex.
TEST_F(NaviDamageTest, WalkTargetChevronsReachTheRendererWithTextureCoordinates) {
    t::RecordingGraphics gfx;
    Camera camera;
    gfx.setCamera(&camera);
    Navi& navi = *first_;
    navi.position = Vector3f{};
    navi.formationMarkTime = Navi::walkTargetClock();
    navi.formationMarkX = 0.0f;
    navi.formationMarkZ = 150.0f;
    navi.drawWalkChevrons(gfx);
    ASSERT_FALSE(gfx.polygons.empty());
    for (const auto& polygon : gfx.polygons) EXPECT_EQ(polygon.texCoords.size(), 4u);
}

// The sunset walk heads for its goal, looks round once there and, with no Budlet in the game,
// sits instead of whistling; a button ends it only in its last 15 seconds.
TEST_F(NaviDamageTest, TheSunsetWalkSitsWithoutBudletsAndEndsByButtonInItsLastSeconds) {
    GameStat::clearDay();
    Navi& navi = *first_;
    navi.position = Vector3f{};
    SeMgr::setPlayerSoundVector(navi.playerIndex, 90, 40);
    navi.transit(S::kDemoSunset);
    EXPECT_EQ(SeMgr::players[navi.playerIndex].x, 0) << "the walk silences the captain's stick sound";
    EXPECT_EQ(SeMgr::players[navi.playerIndex].y, 0);
    auto* sunset = static_cast<NaviDemoSunsetState*>(navi.currentState);
    tick(navi);
    EXPECT_NEAR(navi.targetVelocity.z, 210.0f, 1e-3f);  // at the start: full walking speed
    navi.position = Vector3f{0.0f, 0.0f, 200.0f};
    tick(navi);
    EXPECT_NEAR(navi.targetVelocity.z, 210.0f * (0.6f * 0.5f + 0.4f), 1e-3f);
    navi.position = Vector3f{0.0f, 0.0f, 396.0f};
    tick(navi);
    animKey(navi, BaniKeyEvent::kFinished);
    press(navi, Controller::kA);
    tick(navi);
    EXPECT_EQ(gameflow().sunsetFinished, 0) << "a button early in the walk does nothing";
    sunset->remaining = 15.0f;
    press(navi, 0);
    press(navi, Controller::kA);
    tick(navi);
    EXPECT_EQ(gameflow().sunsetFinished, 1);
    EXPECT_EQ(std::vector<int>(sunset->trail, sunset->trail + sunset->trailLength),
              (std::vector<int>{NaviDemoSunsetState::kGo, NaviDemoSunsetState::kLook, NaviDemoSunsetState::kSit}));

    // With Budlets the look ends in the whistle, and the whistle in the wait.
    GameStat::all.values[1] = 3;
    navi.position = Vector3f{0.0f, 0.0f, 398.0f};
    navi.transit(S::kWalk);
    navi.transit(S::kDemoSunset);
    EXPECT_EQ(gameflow().sunsetFinished, 0);
    tick(navi);
    animKey(navi, BaniKeyEvent::kFinished);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(std::vector<int>(sunset->trail, sunset->trail + sunset->trailLength),
              (std::vector<int>{NaviDemoSunsetState::kGo, NaviDemoSunsetState::kLook, NaviDemoSunsetState::kWhistle,
                                NaviDemoSunsetState::kWait}));
    sunset->remaining = 0.01f;
    tick(navi);
    EXPECT_EQ(gameflow().sunsetFinished, 1) << "the walk's time ran out";
    GameStat::clearDay();
}

std::vector<int> gSystemSounds;

// The ship's scenes: boarding walks to the ship's guide point and heals on leaving; the sound is
// muted once for any number of scenes and restored once.
class ShipSceneTest : public NaviDamageTest {
protected:
    void SetUp() override {
        NaviDamageTest::SetUp();
        vaudio::sceneMute() = vaudio::SceneMuteState{};
        gSystemSounds.clear();
        vaudio::SystemSoundHooks hooks;
        hooks.playSystemSe = [](int id) { gSystemSounds.push_back(id); };
        vaudio::setSystemSoundHooks(hooks);
        items_.emplace();
        itemMgr = &*items_;
        player_.initGame();
        playerState = &player_;
        gameflow().pauseMenuOpen = 0;
    }
    void TearDown() override {
        vaudio::setSystemSoundHooks(vaudio::SystemSoundHooks{});
        vaudio::sceneMute() = vaudio::SceneMuteState{};
        playerState = nullptr;
        itemMgr = nullptr;
        items_.reset();
        gameflow().pauseMenuOpen = 0;
        NaviDamageTest::TearDown();
    }
    std::optional<ItemMgr> items_;
    PlayerState player_;
};

TEST_F(ShipSceneTest, BoardingWalksToTheGuidePointMutesTheSoundAndLeavingHeals) {
    t::StdoutCapture quiet;
    ItemCreature& ship = *itemMgr->birth(ObjectKind::Ufo);
    ship.position = Vector3f{0.0f, 0.0f, 200.0f};
    ship.faceDirection = 1.5707964f;  // facing +x: the guide point is 50 to its side of the captain's line
    const Vector3f guide = UfoItem::getGuidePoint(ship);
    EXPECT_NEAR(guide.x, 50.0f, 1e-4f);
    EXPECT_NEAR(guide.z, 200.0f, 1e-4f);
    Navi& navi = *first_;
    navi.position = Vector3f{};
    navi.health = 40.0f;
    navi.transit(S::kUfo);
    EXPECT_EQ(ship.boarding, 1);
    EXPECT_EQ(ship.motion, 16);
    EXPECT_TRUE(vaudio::sceneMute().active);
    EXPECT_FLOAT_EQ(vaudio::sceneMute().channels[0].level, 0.1f);
    EXPECT_EQ(vaudio::sceneMute().channels[1].fadeTime, 15);
    tick(navi);
    const float length = std::sqrt(50.0f * 50.0f + 200.0f * 200.0f);
    EXPECT_NEAR(navi.velocity.x, 60.0f * 50.0f / length, 1e-3f) << "toward the guide point, not the ship";
    EXPECT_NEAR(navi.velocity.z, 60.0f * 200.0f / length, 1e-3f);
    navi.transit(S::kWalk);
    EXPECT_FLOAT_EQ(navi.health, navi.parms().p50.value);
    EXPECT_EQ(ship.boarding, 0);
    EXPECT_FALSE(vaudio::sceneMute().active);
    EXPECT_FLOAT_EQ(vaudio::sceneMute().channels[0].level, 1.0f);
    EXPECT_EQ(vaudio::sceneMute().channels[0].fadeTime, 70);
    EXPECT_EQ(gSystemSounds, std::vector<int>{36});
}

// While a ship's scene holds the sound, the sound interface counts the game sounds as blocked; on
// leaving, the object sounds paused on entering resume three frames later.
TEST_F(ShipSceneTest, AShipsSceneBlocksTheGameSoundsAndTheObjectSoundsResumeAfterIt) {
    t::StdoutCapture quiet;
    for (const int scene : {int(S::kUfo), int(S::kUfoAccess)}) {
        SCOPED_TRACE(scene);
        vaudio::resetSoundInterface();
        vaudio::setResumeCountdown(5);
        Navi& navi = *first_;
        navi.transit(scene);
        EXPECT_TRUE(vaudio::shipMenuFlag());
        EXPECT_TRUE(vaudio::soundBlocked());
        EXPECT_EQ(vaudio::soundInterfaceState().resumeCountdown, 0) << "no resume while the scene holds the sound";
        navi.transit(S::kWalk);
        EXPECT_FALSE(vaudio::shipMenuFlag());
        EXPECT_FALSE(vaudio::soundBlocked());
        EXPECT_EQ(vaudio::soundInterfaceState().resumeCountdown, 3);
    }
}

// Leaving the boarding scene stops the ship's entry of the game effect table, whichever it is.
TEST_F(ShipSceneTest, LeavingTheBoardingSceneStopsTheShipsGameEffect) {
    struct Beam final : KEffect {
        void emit(const Vector3f& /*at*/) override {}
        void kill() override { ++kills; }
        int kills = 0;
    };
    t::StdoutCapture quiet;
    Beam startBeam;
    Beam lidBeam;
    GameEffectTable table;
    table.entries[21] = &startBeam;
    table.entries[24] = &lidBeam;
    GameCoreSection::effectTable = &table;
    auto& ship = static_cast<UfoItem&>(*itemMgr->birth(ObjectKind::Ufo));
    for (const int slot : {21, 24}) {
        SCOPED_TRACE(slot);
        ship.gameEffectSlot = slot;
        first_->transit(S::kUfo);
        EXPECT_EQ(startBeam.kills + lidBeam.kills, slot == 21 ? 0 : 1);
        first_->transit(S::kWalk);
    }
    GameCoreSection::effectTable = nullptr;
    EXPECT_EQ(startBeam.kills, 1);
    EXPECT_EQ(lidBeam.kills, 1);
}

TEST_F(ShipSceneTest, AMuteAlreadyActiveIsNotStackedAndIsRestoredOnce) {
    t::StdoutCapture quiet;
    vaudio::SceneMuteState& mute = vaudio::sceneMute();
    Navi& navi = *first_;
    navi.transit(S::kUfoAccess);
    EXPECT_TRUE(mute.active);
    EXPECT_EQ(mute.fadeMode, 0);
    EXPECT_FLOAT_EQ(mute.channels[0].level, 0.5f);
    EXPECT_EQ(mute.channels[0].fadeTime, 30);
    EXPECT_EQ(gSystemSounds, std::vector<int>{31});
    // A second scene under the same mute remembers nothing new and plays nothing.
    navi.currentState->init(navi);
    EXPECT_FLOAT_EQ(mute.channels[0].remembered, 1.0f);
    EXPECT_FLOAT_EQ(mute.channels[0].level, 0.5f);
    EXPECT_EQ(gSystemSounds, std::vector<int>{31});
    navi.transit(S::kWalk);
    EXPECT_FALSE(mute.active);
    EXPECT_EQ(mute.fadeMode, 3);
    EXPECT_FLOAT_EQ(mute.channels[1].level, 1.0f);
    EXPECT_EQ(mute.channels[1].fadeTime, 70);
    // Boarding while another scene keeps the sound muted only plays the muted boarding sound.
    mute.active = true;
    mute.channels[0].level = 0.5f;
    navi.transit(S::kUfo);
    EXPECT_EQ(gSystemSounds.back(), 30);
    EXPECT_FLOAT_EQ(mute.channels[0].level, 0.5f);
}

TEST_F(ShipSceneTest, AHandedOverPartSetsItsSceneFlagAgainAndAnUnknownOneFlag31) {
    t::StdoutCapture quiet;
    PelletConfig config;
    Pellet part(nullptr);
    part.config = &config;
    const struct {
        FourCharId id;
        int flag;
        int index;
        int message;  // the window's message number
    } cases[] = {
        {FourCharId{"uf03"}, 32 + 7, 7, 62 + 7}, {FourCharId{"ust1"}, 32, 0, 62}, {FourCharId{"zzzz"}, 31, -1, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        config.id = c.id;
        player_.demoFlags.setFlagOnly(c.flag);  // seen before: set again, so its scene plays again
        player_.demoFlags.clearFlag(c.flag == 31 ? 32 : 31);
        Navi& navi = *first_;
        navi.shipPart = &part;
        navi.transit(S::kPartsAccess);
        EXPECT_EQ(ItemCreature::freeze, Navi::kPartFreeze);
        animKey(navi, BaniKeyEvent::kFinished);
        EXPECT_TRUE(player_.demoFlags.isSet(c.flag));
        // The ship's window that follows shows the part's own message (or the ship's for none).
        EXPECT_EQ(gameflow().tutorialMessage, c.index);
        bool loud = false;
        EXPECT_EQ(GameMovieInterface::tutorialNumber(17, gameflow().tutorialMessage, gameflow().tutorialKind, loud),
                  c.message);
        EXPECT_EQ(mgr_->sceneNavi, &navi);
        // A menu still open holds the captain in the scene.
        gameflow().pauseMenuOpen = 1;
        tick(navi);
        EXPECT_EQ(navi.currentStateId(), S::kPartsAccess);
        gameflow().pauseMenuOpen = 0;
        tick(navi);
        EXPECT_EQ(navi.currentStateId(), S::kWalk);
        EXPECT_TRUE(messages_.has(14, 1));
        navi.shipPart = nullptr;
    }
}

TEST_F(ShipSceneTest, TheClearCheerRecordsTheDayEndReasonWithTheParty) {
    t::StdoutCapture quiet;
    Navi& navi = *first_;
    ASSERT_NE(navi.plate, nullptr);
    navi.plate->memberCount = 12;
    gameflow().dayEndReason = 0;
    navi.transit(S::kClear);
    EXPECT_EQ(gameflow().dayEndReason, 0);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(gameflow().dayEndReason, 3);
    EXPECT_EQ(gameflow().dayEndCount, 12);
    gameflow().dayEndReason = 0;
    gameflow().dayEndCount = 0;
}

TEST_F(NaviDamageTest, OnlyTheLastCaptainsFallResetsTheSoundEventValue) {
    t::StdoutCapture quiet;
    Navi& other = second();
    vaudio::eventValue() = 5;
    first_->health = 0.5f;
    first_->transit(S::kDead);
    EXPECT_EQ(vaudio::eventValue(), 5) << "another captain still stands";
    other.health = 0.5f;
    other.transit(S::kDead);
    EXPECT_EQ(vaudio::eventValue(), 0);
}

// Long neglect turns the captain into a pellet of the "navi" configuration that stands for it; a
// held direction kills the pellet and the captain gets up where the pellet was.
TEST_F(NaviDamageTest, ThePelletFormIsAPelletThatStandsForTheCaptainUntilItGetsUp) {
    t::StdoutCapture quiet;
    PelletMgr* pellets = ambrel::heapNew<PelletMgr>();
    pelletMgr = pellets;
    t::PelletConfigDesc config;
    config.id = config.shapeId = config.name = "navi";
    config.maxCarriers = 2;
    t::Bytes bytes = t::pelletConfigFile({config});
    RamStream stream(bytes.data(), int(bytes.size()));
    pellets->readConfigs(stream);
    Navi& navi = *first_;
    navi.position = Vector3f{30.0f, 0.0f, 40.0f};
    navi.transit(S::kPellet);
    ASSERT_NE(navi.pellet, nullptr);
    EXPECT_EQ(navi.viewPellet, navi.pellet);
    auto* pellet = static_cast<Pellet*>(navi.pellet);
    EXPECT_EQ(pellet->view, static_cast<PelletView*>(&navi));
    EXPECT_TRUE(navi.pelletForm);
    // The captain's pellet is 7.5 across its base and 10 high.
    EXPECT_FLOAT_EQ(pellet->getBoundingRadius(), 7.5f * navi.scale.x);
    EXPECT_FLOAT_EQ(pellet->getHeight(), 10.0f);
    // Carried away: the captain goes with it.
    pellet->position = Vector3f{80.0f, 0.0f, 40.0f};
    press(navi, 0);
    tick(navi);
    EXPECT_FLOAT_EQ(navi.position.x, 80.0f);
    press(navi, Controller::kA);
    tick(navi);
    EXPECT_EQ(navi.pellet, nullptr);
    EXPECT_EQ(navi.viewPellet, nullptr);
    EXPECT_FALSE(navi.pelletForm);
    animKey(navi, BaniKeyEvent::kFinished);
    EXPECT_EQ(navi.currentStateId(), S::kWalk);
    // Without pellets no pellet is made: the captain gets up at once.
    pelletMgr = nullptr;
    navi.transit(S::kPellet);
    EXPECT_EQ(navi.pellet, nullptr);
    tick(navi);
    EXPECT_FALSE(navi.pelletForm);
}

// The stick-driven sound takes the strongest stick of the last two ticks: a captain turned pellet
// clears its own entry and the other player's stick goes on driving it.
TEST(StickInputTest, TheStrongestRecentEntryDrivesTheSoundAndOldOnesDoNotCount) {
    vaudio::resetStickInputs();
    vaudio::setPlayerStickInput(1, 300, -20, 10);
    EXPECT_EQ(vaudio::playerStickInput(1).x, 127) << "clamped";
    vaudio::setPlayerStickInput(0, 0, 0, 11);
    EXPECT_EQ(vaudio::playerStickInput(0).tick, 11u);
    EXPECT_EQ(vaudio::strongestStickInput(11), &vaudio::playerStickInput(1)) << "the other player's stick goes on";
    EXPECT_EQ(vaudio::strongestStickInput(12), &vaudio::playerStickInput(0)) << "player 1's is two ticks old";
    EXPECT_EQ(vaudio::strongestStickInput(13), nullptr);
    vaudio::setPlayerStickInput(7, 5, 5, 11);  // no such player: ignored
    EXPECT_FALSE(vaudio::playerStickInput(7).stamped);
    vaudio::resetStickInputs();
    EXPECT_FALSE(vaudio::playerStickInput(1).stamped);
}

// A captain among the day's effects.
class NaviEffectsTest : public NaviDamageTest {
protected:
    void SetUp() override {
        NaviDamageTest::SetUp();
        ASSERT_TRUE(t::writeAssetProfile(t::AssetProfile::Day, path("assets")));
        t::StdoutCapture quiet;
        effects_.emplace();
    }
    void TearDown() override {
        effects_.reset();
        NaviDamageTest::TearDown();
    }
    std::optional<EffectMgr> effects_;
};

// The last of a hit's three effects stays on the captain's centre part as he moves.
TEST_F(NaviEffectsTest, AHitsLastEffectFollowsTheCaptainsCentre) {
    Navi& navi = *first_;
    navi.reset();
    t::clearEffects(*effects_);
    const int parts = navi.collInfo->partCount;
    navi.collInfo->partCount = 1;
    CollPart& centre = navi.collInfo->parts[0];
    centre.id = FourCharId{"cent"};
    t::StdoutCapture quiet;
    InteractAttack attack(nullptr, 10.0f, nullptr, 0);
    EXPECT_TRUE(navi.acceptInteraction(attack));
    navi.collInfo->partCount = parts;
    int following = 0;
    zen::particleManager& drawn = effects_->drawOnlyMgr;
    for (zen::zenList* n = drawn.active.next; n != &drawn.active; n = n->next) {
        following += static_cast<zen::particleGenerator*>(n)->followed == &centre.centre ? 1 : 0;
    }
    EXPECT_EQ(following, 1);
    t::clearEffects(*effects_);
}

// The captain's own effects only draw: a hit's, the burial's, a landed punch's and the ship's
// access run on the draw-only effects and leave the simulation stream alone.
TEST_F(NaviEffectsTest, TheCaptainsEffectsDrawNothingFromTheSimulationStream) {
    Navi& navi = *first_;
    Target ahead;
    Targets enemies;
    enemies.list.push_back(&ahead);
    dayTekiMgr = &enemies;
    t::expectOnlyDrawOnlyEffects(*effects_, {
                                                {"a hit",
                                                 [&] {
                                                     navi.reset();
                                                     t::clearEffects(*effects_);  // the antenna lights
                                                     // The hit's effects stand at the centre part of the captain's
                                                     // model.
                                                     const int parts = navi.collInfo->partCount;
                                                     navi.collInfo->partCount = 1;
                                                     navi.collInfo->parts[0].id = FourCharId{"cent"};
                                                     InteractAttack attack(nullptr, 10.0f, nullptr, 0);
                                                     EXPECT_TRUE(navi.acceptInteraction(attack));
                                                     navi.collInfo->partCount = parts;
                                                 }},
                                                {"the burial",
                                                 [&] {
                                                     navi.transit(S::kWalk);
                                                     navi.transit(S::kBury);
                                                 }},
                                                {"a landed punch",
                                                 [&] {
                                                     navi.reset();
                                                     t::clearEffects(*effects_);
                                                     navi.faceDirection = 0.0f;
                                                     ahead.position = navi.position + Vector3f{0.0f, 0.0f, 10.0f};
                                                     navi.transit(S::kAttack);
                                                     tick(navi);
                                                     animKey(navi, 1);
                                                     tick(navi);
                                                     ASSERT_EQ(ahead.hits, 1);
                                                     ahead.hits = 0;
                                                 }},
                                                {"the ship's access",
                                                 [&] {
                                                     navi.transit(S::kWalk);
                                                     navi.transit(S::kUfo);
                                                     tick(navi);
                                                 }},
                                            });
    navi.transit(S::kWalk);
}

}  // namespace
