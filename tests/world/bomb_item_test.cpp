// The bomb rock's states and its explosion's reach: who is hit at what distance, chain explosions
// and that one explosion reaches each creature once.
#include "game/world/items/bomb_item.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/screens/movie_player.h"
#include "game/world/core/empty_object_mgr.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/flow/game_flow.h"
#include "game/world/generator.h"
#include "game/world/items/game_effects.h"
#include "game/world/items/interaction.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_event.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/coll_part.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace {

namespace t = ambrel::test;

CreatureProp& sharedProps() {
    static CreatureProp shared;
    return shared;
}

// A creature that counts the bomb hits it takes.
class Target final : public ItemCreature {
public:
    Target(int type, float x, float radius = 10.0f, bool visible = true)
        : ItemCreature(&sharedProps()), radius_(radius), visible_(visible) {
        objType = type;
        position = Vector3f{x, 0.0f, 0.0f};
        health = 1.0f;
    }
    bool acceptInteraction(Interaction& i) override {
        if (i.kind == Interaction::Bomb) {
            ++hits;
            damage += static_cast<InteractBomb&>(i).damage;
        }
        return true;
    }
    float getBoundingRadius() override { return radius_; }
    bool isVisible() override { return visible_; }

    int hits = 0;
    float damage = 0.0f;

private:
    float radius_;
    bool visible_;
};

class BombItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedTeki_ = dayTekiMgr;
        dayTekiMgr = &enemies_;
        savedDt_ = gsys->frameDt;
        gsys->frameDt = 1.0f / 30.0f;
    }
    void TearDown() override {
        dayTekiMgr = savedTeki_;
        gsys->frameDt = savedDt_;
    }
    BombItem& bomb(float x = 0.0f) {
        bombs_.push_back(std::make_unique<BombItem>(&sharedProps()));
        BombItem& b = *bombs_.back();
        b.position = Vector3f{x, 0.0f, 0.0f};
        b.startAI(0);
        return b;
    }

    t::ScopedTestSystem system_;
    EmptyObjectMgr enemies_{"tekiMgr"};
    ObjectMgr* savedTeki_ = nullptr;
    float savedDt_ = 0.0f;
    std::vector<std::unique_ptr<BombItem>> bombs_;
};

TEST_F(BombItemTest, TheBlastReachesByEachGroupsDistanceAndOnlyOnce) {
    BombItem& b = bomb();
    const BombItem::Parms& p = BombItem::parms();
    struct Case {
        const char* what;
        int group;  // 0 captain, 1 budlet, 2 grouped item, 3 item
        int type;
        float d;
        float radius;
        bool visible;
        bool pressed;
        bool flying;
        bool hit;
        float damage;
    };
    const Case cases[] = {
        {"captain at 40", 0, ObjectKind::Navi, 40.0f, 10.0f, true, false, false, true, p.groupDamage},
        {"captain at 56", 0, ObjectKind::Navi, 56.0f, 10.0f, true, false, false, false, 0.0f},
        {"hidden captain", 0, ObjectKind::Navi, 10.0f, 10.0f, false, false, false, false, 0.0f},
        {"item of radius 10 at 70", 3, 2, 70.0f, 10.0f, true, false, false, true, p.itemDamage},
        {"item of radius 10 at 76", 3, 2, 76.0f, 10.0f, true, false, false, false, 0.0f},
        {"budlet near", 1, ObjectKind::Budl, 20.0f, 5.0f, true, false, false, true, p.budletDamage},
        {"pressed budlet", 1, ObjectKind::Budl, 20.0f, 5.0f, true, true, false, false, 0.0f},
        {"hidden budlet", 1, ObjectKind::Budl, 20.0f, 5.0f, false, false, false, false, 0.0f},
        {"hidden flying budlet", 1, ObjectKind::Budl, 20.0f, 5.0f, false, false, true, true, p.budletDamage},
        {"gate", 2, 22, 30.0f, 5.0f, true, false, false, true, p.groupDamage},
        {"onion", 2, 16, 30.0f, 5.0f, true, false, false, true, p.groupDamage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target target(c.type, c.d, c.radius, c.visible);
        BombBlast blast(b, p);
        switch (c.group) {
            case 0:
                blast.captain(target);
                break;
            case 1:
                blast.budlet(target, c.pressed, c.flying);
                break;
            case 2:
                blast.groupedItem(target);
                break;
            default:
                blast.item(target);
                break;
        }
        // The pass over all items comes after the grouped one: it reaches no item a second time.
        if (c.group >= 2) blast.item(target);
        EXPECT_EQ(target.hits, c.hit ? 1 : 0);
        EXPECT_FLOAT_EQ(target.damage, c.damage);
    }
}

TEST_F(BombItemTest, AGateIsReachedByItsFlagsPlatformsNotByTheFlag) {
    BombItem& b = bomb();
    const BombItem::Parms& p = BombItem::parms();
    const float reach = p.radius + b.getBoundingRadius();
    struct Case {
        const char* what;
        float flagX;                   // the flag's centre (radius 30)
        std::vector<float> platforms;  // the flag's children's centres (radius 10)
        bool hit;
    };
    const Case cases[] = {
        {"a platform in reach, the flag's centre far", 400.0f, {400.0f, reach + 5.0f}, true},
        {"the flag's centre on the bomb, its platforms far", 0.0f, {reach + 15.0f, -reach - 15.0f}, false},
        {"the nearest platform just out of reach", 0.0f, {reach + 10.5f}, false},
        {"a flag without platforms", 0.0f, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CollInfo info;
        std::vector<CollPart> parts(1 + c.platforms.size());
        parts[0].id = FourCharId{"flag"};
        parts[0].radius = 30.0f;
        parts[0].centre = Vector3f{c.flagX, 0.0f, 0.0f};
        for (std::size_t i = 0; i < c.platforms.size(); ++i) {
            parts[i + 1].centre = Vector3f{c.platforms[i], 0.0f, 0.0f};
            parts[i + 1].radius = 10.0f;
            parts[i + 1].type = CollPart::kPlatform;
            if (i + 1 < c.platforms.size()) parts[i + 1].next = static_cast<std::int16_t>(i + 2);
        }
        if (!c.platforms.empty()) parts[0].child = 1;
        for (CollPart& part : parts) part.owner = &info;
        info.parts = parts.data();
        info.partCount = static_cast<int>(parts.size());
        Target gate(22, 1000.0f, 10.0f);
        gate.collInfo = &info;
        BombBlast(b, p).groupedItem(gate);
        EXPECT_EQ(gate.hits, c.hit ? 1 : 0);
        gate.collInfo = nullptr;
    }
}

TEST_F(BombItemTest, AnExplosionSetsOffNearbyBombsOnceAndOnlyThoseNotGoingOff) {
    BombItem& first = bomb(0.0f);
    BombItem& second = bomb(30.0f);
    BombItem& spent = bomb(20.0f);
    second.transit(BombItem::kSet);
    spent.transit(BombItem::kExploding);
    spent.transit(BombItem::kDying);
    first.transit(BombItem::kSet);
    BombBlast blast(first, BombItem::parms());
    first.aiState = BombItem::kExploding;
    EXPECT_TRUE(blast.item(second));
    EXPECT_EQ(second.state(), BombItem::kExploding);
    EXPECT_EQ(second.aiVariable, 1) << "the lighter effect";
    EXPECT_FALSE(blast.item(spent));
    EXPECT_EQ(spent.state(), BombItem::kDying);
    EXPECT_FALSE(blast.item(second)) << "reached once";
    InteractBomb again(&first, 10.0f);
    EXPECT_FALSE(second.acceptInteraction(again));
    EXPECT_EQ(second.state(), BombItem::kExploding) << "a bomb going off ignores bomb hits";
}

// An effect entry that keeps where it was started.
class RecordedEffect final : public KEffect {
public:
    void emit(const Vector3f& at) override { starts.push_back(at); }
    std::vector<Vector3f> starts;
};

// The explosion marks the diary's flag, starts the plain or, set off by another, the lighter blast
// effect at the bomb, and the first one of the game tells of bombs a moment later.
TEST_F(BombItemTest, TheExplosionMarksItsFlagStartsItsEffectAndTellsOfBombsOnce) {
    PlayerState player;
    player.initGame();
    playerState = &player;
    RecordedEffect plain, lighter;
    GameEffectTable table;
    table.entries[19] = &plain;
    table.entries[20] = &lighter;
    GameCoreSection::effectTable = &table;
    BombItem& first = bomb(7.0f);
    first.explode();
    EXPECT_EQ(player.resultFlags.state(17), ResultFlags::kOn);
    ASSERT_EQ(plain.starts.size(), 1u);
    EXPECT_FLOAT_EQ(plain.starts[0].x, 7.0f);
    EXPECT_TRUE(lighter.starts.empty());
    EXPECT_FLOAT_EQ(first.animSpeed, 30.0f);
    EXPECT_EQ(player.delayedDemoFlag, 20);
    EXPECT_FLOAT_EQ(player.delayedDemoTime, 1.5f);

    player.setDelayedDemoFlag(-1, 0.0f, nullptr);
    player.demoFlags.setFlagOnly(20);  // told already
    BombItem& chained = bomb(-3.0f);
    chained.aiVariable = 1;
    chained.explode();
    ASSERT_EQ(lighter.starts.size(), 1u);
    EXPECT_FLOAT_EQ(lighter.starts[0].x, -3.0f);
    EXPECT_EQ(player.delayedDemoFlag, -1);
    GameCoreSection::effectTable = nullptr;
    playerState = nullptr;
}

TEST_F(BombItemTest, StatesFromLyingToGone) {
    const struct {
        const char* what;
        BombItem::State start;
        int otherType;  // -1: ground contact instead
        FourCharId part;
        bool water;
        BombItem::State end;
    } cases[] = {
        {"thrown onto a budlet", BombItem::kThrown, ObjectKind::Budl, FourCharId{"none"}, false, BombItem::kThrown},
        {"thrown onto a captain", BombItem::kThrown, ObjectKind::Navi, FourCharId{"none"}, false, BombItem::kDying},
        {"thrown onto the king part", BombItem::kThrown, ObjectKind::Teki, FourCharId{"beat"}, false,
         BombItem::kInWater},
        {"lying, touched", BombItem::kLying, ObjectKind::Navi, FourCharId{"none"}, false, BombItem::kLying},
        {"thrown onto ground", BombItem::kThrown, -1, FourCharId{"none"}, false, BombItem::kDying},
        {"thrown into water", BombItem::kThrown, -1, FourCharId{"none"}, true, BombItem::kDying},
        {"lying in water", BombItem::kLying, -1, FourCharId{"none"}, true, BombItem::kInWater},
        {"set on ground", BombItem::kSet, -1, FourCharId{"none"}, false, BombItem::kSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BombItem& b = bomb();
        b.aiState = c.start;
        Target other(c.otherType, 100.0f);
        CollPart part;
        part.id = c.part;
        if (c.otherType >= 0) {
            CollEvent event(&other, &part);
            b.collisionCallback(event);
        } else {
            b.groundContact(c.water);
        }
        // An explosion lasts one step.
        if (b.state() == BombItem::kExploding) b.doAI();
        EXPECT_EQ(b.state(), c.end);
    }

    // A set bomb's fuse runs about 2 seconds, then it explodes.
    BombItem& b = bomb();
    b.receiveUser(BombItem::kUserSet);
    EXPECT_EQ(b.state(), BombItem::kSet);
    EXPECT_GE(b.fuseLength, 2.0f);
    EXPECT_LE(b.fuseLength, 2.1f);
    EXPECT_FALSE(b.isVisible());
    int steps = 0;
    while (b.state() == BombItem::kSet && steps < 100) {
        b.doAI();
        ++steps;
    }
    EXPECT_EQ(b.state(), BombItem::kExploding);
    EXPECT_NEAR(steps, 61, 4);
}

// The item manager gives a bomb its own class, as it does the bomb store: a bomb a Budlet takes
// from the store, or a generator places, runs the bomb's graph and its fuse.
TEST_F(BombItemTest, TheItemManagerBearsABombAsABomb) {
    ItemMgr items;
    ItemCreature* item = items.birth(ObjectKind::Bomb);
    ASSERT_NE(item, nullptr);
    auto* born = dynamic_cast<BombItem*>(item);
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->objType, ObjectKind::Bomb);
    born->startAI(0);
    EXPECT_EQ(born->state(), BombItem::kLying);
    born->receiveUser(BombItem::kUserSet);
    EXPECT_EQ(born->state(), BombItem::kSet);
    EXPECT_GE(born->fuseLength, 2.0f);
    EXPECT_NE(dynamic_cast<BombGenItem*>(items.birth(BombGenItem::kObjectType)), nullptr);
}

// A cut scene holds a set bomb: its fuse burns only while no scene plays.
TEST_F(BombItemTest, ACutSceneHoldsASetBombsFuse) {
    MoviePlayer movies;
    MoviePlayer* saved = gameflow().moviePlayer;
    gameflow().moviePlayer = &movies;
    BombItem& b = bomb();
    b.receiveUser(BombItem::kUserSet);
    ASSERT_EQ(b.state(), BombItem::kSet);
    for (const int playing : {1, 0}) {
        SCOPED_TRACE(playing);
        movies.playing = playing;
        const float before = b.timer;
        b.update();
        EXPECT_EQ(b.timer < before, playing == 0);
    }
    gameflow().moviePlayer = saved;
}

// A frozen world (the game over, the ship's take-off) holds the pooled items: a bomb store does
// not fill up and the bombs waiting to be born again do not age; both go on once it thaws.
TEST_F(BombItemTest, AFrozenWorldHoldsTheBombStoreAndTheBombsWayBack) {
    GeneratorHooks& hooks = generatorHooks();
    const auto savedRespawn = hooks.bombRespawnSeconds;
    hooks.bombRespawnSeconds = [] { return 5.0f; };
    const std::int16_t savedFreeze = ItemCreature::freeze;
    constexpr std::int16_t kFrozen = -1;  // any negative freeze word
    BombRespawnList& waiting = bombRespawnList();
    const BombRespawnList savedWaiting = waiting;
    ItemMgr items;
    auto* store = static_cast<BombGenItem*>(items.birth(BombGenItem::kObjectType));
    ASSERT_NE(store, nullptr);
    store->pair[0] = 3;  // maximum
    store->left() = 1;
    waiting.count = 1;
    waiting.entries[0] = {};
    for (const bool frozen : {true, false}) {
        SCOPED_TRACE(frozen ? "frozen" : "thawed");
        ItemCreature::freeze = frozen ? kFrozen : static_cast<std::int16_t>(0);
        items.update();
        EXPECT_EQ(store->regenTimer > 0.0f, !frozen);
        EXPECT_EQ(waiting.entries[0].elapsed > 0.0f, !frozen);
    }
    ItemCreature::freeze = savedFreeze;
    waiting = savedWaiting;
    hooks.bombRespawnSeconds = savedRespawn;
}

// A bomb's lines give its address as a bare hexadecimal word: its dump under its own unit, the
// fuse's end under the graph's actions.
TEST_F(BombItemTest, TheBombsLinesGiveItsAddressAsAWord) {
    BombItem& b = bomb();
    gsys->debugPrint = 1;
    std::string printed;
    {
        t::StdoutCapture out;
        b.dumpInfo();
        b.receiveUser(BombItem::kUserSet);
        for (int steps = 0; b.state() == BombItem::kSet && steps < 100; ++steps) b.doAI();
        system_.log.flush();
        printed = out.take();
    }
    gsys->debugPrint = 0;
    char word[16];
    std::snprintf(word, sizeof word, "%x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(&b)));
    EXPECT_NE(printed.find(std::string("bombItem: ****** BOMB ") + word + " \n"), std::string::npos) << printed;
    EXPECT_NE(printed.find(std::string("itemAI: send bomb event ... ") + word + "\n"), std::string::npos) << printed;
}

// A Budlet pressed or let go of while holding a bomb sends it user 1 with its chain flag set, the
// way every item is told: the bomb goes off with the lighter effect (it used to ignore the message).
// A thrown bomb that lands explodes; an exploded bomb lingers, invisible, then goes.
TEST_F(BombItemTest, UserMessagesAndLandingDriveTheBombsGraph) {
    BombItem& held = bomb();
    held.aiVariable = 1;
    held.sendUserEvent(BombItem::kUserExplode);
    EXPECT_EQ(held.state(), BombItem::kExploding);
    EXPECT_EQ(held.aiVariable, 1) << "the lighter effect";
    held.doAI();
    EXPECT_EQ(held.state(), BombItem::kDying);
    EXPECT_FLOAT_EQ(held.scale.x, 0.0f);

    BombItem& thrown = bomb(200.0f);
    thrown.transit(BombItem::kThrown);
    thrown.sendUserEvent(BombItem::kUserExplode);
    EXPECT_EQ(thrown.state(), BombItem::kThrown) << "a bomb in flight waits for its landing";
    thrown.bounceCallback();
    EXPECT_EQ(thrown.state(), BombItem::kExploding);
}

}  // namespace
