#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_actions.h"
#include "game/enemies/teki_kinds_first.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_parameters.h"
#include "game/enemies/teki_personality.h"
#include "game/enemies/teki_strategy.h"
#include "game/enemies/yai_actions.h"
#include "game/port/hard_mode.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_core_section.h"
#include "game/world/generator.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_triangle.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/world/update_mgr.h"
#include "src/sysBrisel/world/world_hooks.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/output_capture.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/map_fixtures.h"

namespace {

using TP = TekiParameters;

std::vector<int> gSounds;
int gReleasedSounds = 0;
int gDeathsInformed = 0;

class TekiTest : public ::testing::Test {
protected:
    void SetUp() override {
        mgr_ = new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(TekiMgr::kPoolSize);
        tekiMgr = mgr_;
        savedHooks_ = worldHooks();
        worldHooks().playSound = [](SeContext&, int id) { gSounds.push_back(id); };
        worldHooks().releaseSoundEvent = [](SeContext&) { ++gReleasedSounds; };
        worldHooks().informDeath = [](Generator&, Creature&) { ++gDeathsInformed; };
        gSounds.clear();
        gReleasedSounds = gDeathsInformed = 0;
        savedPellets_ = pelletMgr;
        pelletMgr = nullptr;
    }
    void TearDown() override {
        worldHooks() = savedHooks_;
        pelletMgr = savedPellets_;
        tekiMgr = nullptr;
        ambrel::runmodes::setHard(false);
        UpdateMgr::creatureMgr = nullptr;
        GameCoreSection::updateTables[GameCoreSection::kEnemyContext] = nullptr;
    }
    BTeki* born(int kind) {
        BTeki* teki = mgr_->newTeki(kind);
        if (teki != nullptr) teki->reset();
        return teki;
    }

    ambrel::test::ScopedTestSystem system_;
    TekiMgr* mgr_ = nullptr;
    WorldHooks savedHooks_;
    PelletMgr* savedPellets_ = nullptr;
};

TEST_F(TekiTest, ThePoolHoldsEightyAndKindsWithoutParametersAreRefused) {
    EXPECT_EQ(mgr_->newTeki(27), nullptr);  // dorvel3: no parameter set
    EXPECT_EQ(mgr_->newTeki(34), nullptr);
    EXPECT_EQ(mgr_->getSize(), 0);
    for (int kind : {35, -1}) {
        BTeki* teki = mgr_->newTeki(kind);
        ASSERT_NE(teki, nullptr);
        EXPECT_EQ(teki->tekiType, 0);
        EXPECT_EQ(teki->tekiParameters, mgr_->parameters[0]);
    }
    for (int i = 2; i < TekiMgr::kPoolSize; ++i) ASSERT_NE(mgr_->newTeki(i % 20), nullptr) << i;
    EXPECT_EQ(mgr_->getSize(), 80);
    EXPECT_EQ(mgr_->newTeki(4), nullptr);
    EXPECT_EQ(mgr_->getSize(), 80);
}

TEST_F(TekiTest, TheManagerChargesItsTablesAndItsPoolToTheirOwnMemorySections) {
    MemInfo* const savedNode = gsys->memStatNode;
    MemStat::create();
    new (gsys->alloc(sizeof(TekiMgr))) TekiMgr(2);
    MemInfo* tables = MemStat::root()->find("tekiMgr");
    MemInfo* pool = MemStat::root()->find("tekis");
    ASSERT_NE(tables, nullptr);
    ASSERT_NE(pool, nullptr);
    EXPECT_GT(tables->bytes, 0);
    EXPECT_GT(pool->bytes, 0);
    EXPECT_EQ(MemStat::root()->current, MemStat::root());  // both sections closed
    MemStat::destroy();
    gsys->memStatNode = savedNode;
}

TEST_F(TekiTest, ResetGivesTheKindsLifeAndHardModeAThirdMore) {
    mgr_->parameters[4]->params.setF(TP::kLife, 100.0f);
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard);
        ambrel::runmodes::setHard(hard);
        BTeki* teki = born(4);
        ASSERT_NE(teki, nullptr);
        EXPECT_FLOAT_EQ(teki->health, hard ? 133.0f : 100.0f);
        EXPECT_FLOAT_EQ(teki->maxLife(), hard ? 133.0f : 100.0f);
        EXPECT_EQ(teki->options, BTeki::kResetOptions);
        EXPECT_TRUE(teki->isAlive());
        EXPECT_EQ(teki->workInts[7], -1);
        EXPECT_EQ(teki->routeGroupId, FourCharId{"test"});
        // A hurt enemy's gauge comes up at the next AI step.
        teki->health = 50.0f;
        teki->doAI();
        EXPECT_FLOAT_EQ(teki->lifeGauge.targetFraction, hard ? 50.0f / 133.0f : 0.5f);
        EXPECT_EQ(teki->lifeGauge.state, LifeGauge::kAppearing);
    }
    for (int kind : {5, 27, 29, 34}) EXPECT_FALSE(BTeki::kindHasLifeGauge(kind)) << kind;
    for (int kind : {0, 4, 26, 30, 33}) EXPECT_TRUE(BTeki::kindHasLifeGauge(kind)) << kind;
}

// A reset registers in the enemies' update slots once, leaving what the enemy was registered in.
// Life lost to damage and to fixed life damages goes through the enemy-health setting's scale.
TEST_F(TekiTest, DamageTakenFollowsTheEnemyHealthScale) {
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    TaiLifeDamageAction fixed(-1, 10.0f);
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled);
        BTeki::damageScale = scaled ? +[](float damage) { return damage / 2.0f; } : nullptr;
        teki->health = 100.0f;
        teki->damage = 30.0f;
        teki->applyDamage();
        EXPECT_FLOAT_EQ(teki->health, scaled ? 85.0f : 70.0f);
        fixed.start(*teki);
        EXPECT_FLOAT_EQ(teki->health, scaled ? 80.0f : 60.0f);
    }
    BTeki::damageScale = nullptr;
}

TEST_F(TekiTest, ResetLeavesItsUpdateSlotBeforeTakingOne) {
    UpdateMgr creatures(9);
    UpdateMgr enemies(3);
    UpdateMgr::creatureMgr = &creatures;
    GameCoreSection::updateTables[GameCoreSection::kEnemyContext] = &enemies;
    BTeki* teki = mgr_->newTeki(4);
    ASSERT_NE(teki, nullptr);
    EXPECT_EQ(creatures.total, 1);  // the creature reset of the birth registers it
    teki->reset();
    teki->reset();
    EXPECT_EQ(creatures.total, 0);
    EXPECT_EQ(enemies.total, 1);
    EXPECT_EQ(enemies.counts[0] + enemies.counts[1] + enemies.counts[2], 1);
    BTeki* second = born(4);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->updateContext.index, teki->updateContext.index);  // the least-used slot
    teki->kill(false);
    EXPECT_EQ(enemies.total, 1);
}

TEST_F(TekiTest, KeysAboveTheBitsAndSoundsOutsideTheTableAreRefused) {
    mgr_->usingType[4] = 1;
    mgr_->startStage();
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    static int context;
    teki->seContext = reinterpret_cast<SeContext*>(&context);

    teki->animationKey(3, 0);
    EXPECT_EQ(teki->keyBits, 1u << 3);
    EXPECT_EQ(teki->lastKey, 3);
    for (int type : {7, 8, 32, 40, -1}) teki->animationKey(type, 100);
    EXPECT_EQ(teki->keyBits, 1u << 3);
    EXPECT_EQ(teki->lastKey, 3);
    teki->animationKey(31, 0);
    EXPECT_EQ(teki->keyBits, (1u << 3) | (1u << 31));

    // The swallow's table: 1 to 8. A sound key plays the value's entry.
    for (int index : {-1, 8, 100}) teki->playTableSound(index);
    EXPECT_TRUE(gSounds.empty());
    teki->animationKey(7, 2);
    teki->playTableSound(7);
    EXPECT_EQ(gSounds, (std::vector<int>{3, 8}));

    // A kind without a table plays nothing.
    mgr_->usingType[1] = 1;
    mgr_->startStage();
    BTeki* rock = born(1);
    ASSERT_NE(rock, nullptr);
    rock->seContext = teki->seContext;
    rock->playTableSound(0);
    EXPECT_EQ(gSounds.size(), 2u);
}

TEST_F(TekiTest, RoutesKeepAtMostTheirTwentyWayPoints) {
    BTeki* teki = born(0);
    ASSERT_NE(teki, nullptr);
    WayPoint* points[25];
    for (int i = 0; i < 25; ++i) points[i] = reinterpret_cast<WayPoint*>(std::uintptr_t(0x1000 + 16 * i));
    EXPECT_EQ(teki->storeRoute(points, 25), BTeki::kRouteWayPointMax);
    EXPECT_EQ(teki->routeWayPointCount, 20);
    EXPECT_EQ(teki->routeWayPoints[19], points[19]);
    EXPECT_EQ(teki->storeRoute(points, 3), 3);
    // Without route groups nothing is found.
    teki->makeWayPointRoute(0, 1, false);
    EXPECT_EQ(teki->routeWayPointCount, 0);
}

// An enemy whose corpse cannot be made leaves play all the same: its pool entry, the creatures
// it held, its generator and its sound are let go.
TEST_F(TekiTest, AnEnemyWithoutItsCorpseIsStillReleased) {
    UpdateMgr enemies(3);
    GameCoreSection::updateTables[GameCoreSection::kEnemyContext] = &enemies;
    mgr_->parameters[4]->params.setI(TP::kCorpseType, 1);
    BTeki* teki = born(4);
    BTeki* other = born(0);
    ASSERT_TRUE(teki != nullptr && other != nullptr);
    static int context;
    teki->seContext = reinterpret_cast<SeContext*>(&context);
    Generator generator;
    teki->generator = &generator;
    teki->references[BTeki::kTarget].set(other);
    EXPECT_EQ(other->refCount, 1);
    EXPECT_EQ(enemies.total, 2);

    // Its strategy's dying action asks for the death during the AI step.
    struct Dying final : TaiAction {
        Dying() : TaiAction(kNoState) {}
        bool act(BTeki& enemy) override {
            enemy.requestDeath();
            return true;
        }
    } dying;
    struct OneState final : TaiState {
        OneState() : TaiState(1) {}
    } state;
    struct Strategy final : TaiStrategy {
        Strategy() : TaiStrategy(1, 0) {}
    } strategy;
    state.setAction(0, &dying);
    strategy.setState(0, &state);
    mgr_->strategies[4] = &strategy;
    teki->startAI(0);
    teki->doAI();
    EXPECT_EQ(teki->pellet, nullptr);
    EXPECT_EQ(mgr_->getSize(), 1);
    EXPECT_EQ(other->refCount, 0);
    EXPECT_EQ(gDeathsInformed, 1);
    EXPECT_EQ(teki->generator, nullptr);
    EXPECT_GE(gReleasedSounds, 1);
    EXPECT_EQ(enemies.total, 1);
    EXPECT_FALSE(teki->isAlive());
}

// A beaten enemy with a corpse becomes a carriable pellet that stands for it: the pellet has the
// kind's corpse size and height, is at rest at once and keeps the enemy's pool entry until it is
// gone; then the enemy leaves the pool. A second death makes no second corpse.
TEST_F(TekiTest, ACorpseIsAPelletThatStandsForTheEnemyUntilItIsGone) {
    ambrel::test::PelletConfigDesc corpse;
    corpse.id = corpse.shapeId = "tksw";
    corpse.maxCarriers = 4;
    ambrel::test::Bytes file = ambrel::test::pelletConfigFile({corpse});
    PelletMgr pellets;
    RamStream in(file.data(), int(file.size()));
    pellets.readConfigs(in);
    pelletMgr = &pellets;
    mgr_->parameters[4]->params.setI(TP::kCorpseType, 1);
    mgr_->parameters[4]->params.setF(TP::kCorpseSize, 12.0f);
    mgr_->parameters[4]->params.setF(TP::kCorpseHeight, 20.0f);
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    teki->faceDirection = 1.0f;
    teki->dieSoon();
    auto* pellet = static_cast<Pellet*>(teki->pellet);
    ASSERT_NE(pellet, nullptr);
    EXPECT_EQ(pellet->view, teki);
    EXPECT_EQ(teki->viewPellet, pellet);
    EXPECT_TRUE(pellet->isAlive());
    EXPECT_TRUE(pellet->inState(PelletStateId::kNormal));
    EXPECT_EQ(pellet->getBottomRadius(), 12.0f);
    EXPECT_EQ(pellet->getHeight(), 20.0f);
    EXPECT_EQ(pellet->faceDirection, 1.0f);
    EXPECT_TRUE(pellet->isAttachedTo(*teki));
    EXPECT_EQ(mgr_->getSize(), 1);
    EXPECT_EQ(teki->becomePellet(FourCharId{"tksw"}, teki->position, 0.0f), nullptr);
    EXPECT_EQ(pellets.getSize(), 1);

    pellet->kill(false);
    EXPECT_EQ(pellets.getSize(), 0);
    EXPECT_EQ(mgr_->getSize(), 0);
    EXPECT_EQ(teki->viewPellet, nullptr);
    EXPECT_EQ(pellet->view, nullptr);
    pelletMgr = nullptr;
}

// An enemy that already holds a pellet when it dies makes no corpse, and the pellets' module says so.
TEST_F(TekiTest, ADeathWithAPelletAlreadyHeldMakesNoSecondCorpse) {
    ambrel::test::PelletConfigDesc corpse, carried;
    corpse.id = corpse.shapeId = "tksw";
    carried.id = carried.shapeId = "pb01";
    ambrel::test::Bytes file = ambrel::test::pelletConfigFile({corpse, carried});
    PelletMgr pellets;
    RamStream in(file.data(), int(file.size()));
    pellets.readConfigs(in);
    pelletMgr = &pellets;
    mgr_->parameters[4]->params.setI(TP::kCorpseType, 1);
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    Pellet* held = pellets.newPellet(FourCharId{"pb01"});
    ASSERT_NE(held, nullptr);
    teki->pellet = held;
    const int savedPrint = gsys->debugPrint;
    gsys->debugPrint = 1;
    ambrel::test::StdoutCapture out;
    teki->dieSoon();
    const std::string log = out.take();
    gsys->debugPrint = savedPrint;
    EXPECT_NE(log.find("pel: becomePellet twice **"), std::string::npos) << log;
    EXPECT_EQ(pellets.getSize(), 1);
    EXPECT_EQ(teki->pellet, held);
    pelletMgr = nullptr;
}

// Drops: the carried pellet, then min..max pellets of the colour and size, evenly around.
TEST_F(TekiTest, DropsFollowThePersonality) {
    std::vector<ambrel::test::PelletConfigDesc> configs;
    for (const char* id : {"pb01", "pr05", "py20", "uf01", "kiwi"}) {
        ambrel::test::PelletConfigDesc config;
        config.id = config.shapeId = id;
        configs.push_back(config);
    }
    ambrel::test::Bytes file = ambrel::test::pelletConfigFile(configs);
    PelletMgr pellets;
    RamStream in(file.data(), int(file.size()));
    pellets.readConfigs(in);
    pelletMgr = &pellets;
    mgr_->parameters[4]->params.setF(TP::kSpawnPelletVelocityHorizontal, 50.0f);
    mgr_->parameters[4]->params.setI(TP::kSpawnPelletForward, 1);

    struct Case {
        int kind, colour;
        const char* carried;
        int expected;  // -1: 2 to 4
    };
    constexpr auto kKiwi = std::int32_t('k') << 24 | std::int32_t('i') << 16 | std::int32_t('w') << 8 | 'i';
    const Case cases[] = {
        {0, 0, "none", -1},       // blue ones
        {1, -1, "none", -1},      // random colours: only red fives are configured, so the others stop it
        {kKiwi, -2, "none", -1},  // the kind is the id
        {3, 5, "none", 0},        // no such colour: nothing
        {3, 2, "uf01", -2},       // the carried part, then yellow twenties
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const int before = pellets.getSize();
        BTeki* teki = born(4);
        ASSERT_NE(teki, nullptr);
        teki->personality->pelletKind = c.kind;
        teki->personality->pelletColour = c.colour;
        teki->personality->pelletId =
            FourCharId{static_cast<std::uint32_t>(std::int32_t(c.carried[0]) << 24 | std::int32_t(c.carried[1]) << 16 |
                                                  std::int32_t(c.carried[2]) << 8 | std::int32_t(c.carried[3]))};
        teki->personality->params.setI(TekiPersonality::kPelletMinCount, 2);
        teki->personality->params.setI(TekiPersonality::kPelletMaxCount, 4);
        teki->personality->params.setF(TekiPersonality::kPelletAppearanceProbability, 1.0f);
        teki->spawnItems();
        const int made = pellets.getSize() - before;
        if (c.expected == -1 && c.colour == -1) {
            EXPECT_LE(made, 4);
        } else if (c.expected == -1) {
            EXPECT_GE(made, 2);
            EXPECT_LE(made, 4);
            // Evenly around the facing (forward): the first straight ahead.
            auto* first = static_cast<Pellet*>(pellets.objects[before]);
            EXPECT_NEAR(first->velocity.z, 50.0f, 1e-3f);
        } else if (c.expected == -2) {
            EXPECT_GE(made, 3);
            EXPECT_LE(made, 5);
        } else {
            EXPECT_EQ(made, c.expected);
        }
        teki->kill(false);
    }
    pelletMgr = nullptr;
}

// The water drops are falling-water items, spread evenly round the facing when forward; none
// without an item manager.
TEST_F(TekiTest, WaterDropsAreFallingWaterItemsAroundTheEnemy) {
    mgr_->parameters[4]->params.setF(TP::kSpawnPelletVelocityHorizontal, 50.0f);
    mgr_->parameters[4]->params.setI(TP::kSpawnPelletForward, 1);
    ItemMgr* saved = itemMgr;
    for (bool withItems : {false, true}) {
        SCOPED_TRACE(withItems);
        ItemMgr* items = withItems ? new ItemMgr() : nullptr;
        itemMgr = items;
        BTeki* teki = born(4);
        ASSERT_NE(teki, nullptr);
        teki->faceDirection = 0.0f;
        teki->personality->params.setI(TekiPersonality::kWaterMinCount, 2);
        teki->personality->params.setI(TekiPersonality::kWaterMaxCount, 2);
        teki->personality->params.setF(TekiPersonality::kWaterAppearanceProbability, 1.0f);
        teki->spawnItems();
        if (items != nullptr) {
            ASSERT_EQ(items->getSize(), 2);
            auto* first = static_cast<Creature*>(items->objects[0]);
            auto* second = static_cast<Creature*>(items->objects[1]);
            EXPECT_EQ(first->objType, 6);
            EXPECT_NEAR(first->velocity.z, 50.0f, 1e-3f);
            EXPECT_NEAR(second->velocity.z, -50.0f, 1e-3f);
        }
        teki->kill(false);
        itemMgr = saved;
        delete items;
    }
}

TEST_F(TekiTest, ATargetIsReplacedByAnAttackableOneNearerTheFacing) {
    TekiParameters& p = *mgr_->parameters[4];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kAttackableRange, 100.0f);
    BTeki* teki = born(4);
    BTeki* ahead = born(0);
    BTeki* aside = born(0);
    BTeki* far = born(0);
    ASSERT_TRUE(teki && ahead && aside && far);
    teki->position = Vector3f{};
    teki->faceDirection = 0.0f;
    ahead->position = Vector3f{0.0f, 0.0f, 40.0f};
    aside->position = Vector3f{40.0f, 0.0f, 0.0f};
    far->position = Vector3f{0.0f, 0.0f, 400.0f};
    EXPECT_FALSE(teki->nearestAngleTarget(nullptr));
    EXPECT_TRUE(teki->nearestAngleTarget(aside));  // no target yet
    teki->references[BTeki::kTarget].set(aside);
    EXPECT_FALSE(teki->nearestAngleTarget(aside));
    EXPECT_TRUE(teki->nearestAngleTarget(ahead));  // nearer the facing
    EXPECT_FALSE(teki->nearestAngleTarget(far));   // out of reach
    teki->references[BTeki::kTarget].set(far);
    EXPECT_TRUE(teki->nearestAngleTarget(aside));  // the target is out of reach
    far->stickTarget = teki;
    EXPECT_TRUE(teki->attackableTest(*far));  // a sticker always is
    far->stickTarget = nullptr;
}

// A captain target that has fallen is handed over to the captain in sight before the candidate is
// weighed against it; with none in sight the fallen one stays and loses to any attackable candidate.
TEST_F(TekiTest, AFallenCaptainTargetIsHandedToTheCaptainInSight) {
    TekiParameters& p = *mgr_->parameters[4];
    p.params.setF(TP::kScale, 1.0f);
    p.params.setF(TP::kAttackableRange, 100.0f);
    p.params.setF(TP::kVisibleRange, 200.0f);
    BTeki* teki = born(4);
    BTeki* aside = born(0);
    ASSERT_TRUE(teki && aside);
    teki->position = Vector3f{};
    teki->faceDirection = 0.0f;
    aside->position = Vector3f{40.0f, 0.0f, 0.0f};
    naviMgr = ambrel::heapNew<NaviMgr>(2);
    Navi* fallen = naviMgr->birthNavi();
    Navi* standing = naviMgr->birthNavi();
    ASSERT_TRUE(fallen && standing);
    fallen->position = Vector3f{0.0f, 0.0f, 30.0f};
    standing->position = Vector3f{0.0f, 0.0f, 50.0f};  // ahead: nearer the facing than the candidate
    fallen->health = 0.0f;
    teki->references[BTeki::kTarget].set(fallen);
    const int fallenCount = fallen->refCount, standingCount = standing->refCount;
    EXPECT_FALSE(teki->nearestAngleTarget(aside)) << "the standing captain is nearer the facing";
    EXPECT_EQ(teki->references[BTeki::kTarget].get(), standing);
    EXPECT_EQ(fallen->refCount, fallenCount - 1);
    EXPECT_EQ(standing->refCount, standingCount + 1);
    // Out of sight: nothing to hand over to.
    standing->position = Vector3f{0.0f, 0.0f, 500.0f};
    teki->references[BTeki::kTarget].set(fallen);
    EXPECT_TRUE(teki->nearestAngleTarget(aside));
    EXPECT_EQ(teki->references[BTeki::kTarget].get(), fallen);
    teki->references[BTeki::kTarget].reset();
    naviMgr = nullptr;
}

// The frog's jump and the napkid's fall go by the creature AI constants' gravity too: the jump
// rises to the kind's flight height under it.
TEST_F(TekiTest, TheFrogsJumpAndTheNapkidsFallGoByTheAIConstantsGravity) {
    constexpr int kFrog = 0, kNapkid = 11, kNapkidFalling = 16, kFallAction = 2;
    constexpr float kGravity = 120.0f;
    AIConstant constants;
    constants.parms.p00.value = kGravity;
    AIConstant* saved = AIConstant::instance;
    AIConstant::instance = &constants;
    mgr_->usingType[kNapkid] = 1;
    mgr_->startStage();
    BTeki* frog = born(kFrog);
    BTeki* napkid = born(kNapkid);
    ASSERT_TRUE(frog != nullptr && napkid != nullptr);
    frog->position = Vector3f{};
    frog->targetPosition = Vector3f{10.0f, 0.0f, 0.0f};
    TaiOtimotiJumpingAction jump(-1);
    jump.start(*frog);
    auto* napkids = static_cast<TaiStrategy*>(mgr_->getStrategy(kNapkid));
    napkids->states[kNapkidFalling]->actions[kFallAction]->start(*napkid);
    AIConstant::instance = saved;
    EXPECT_FLOAT_EQ(frog->parabolaAcceleration.y, -kGravity);
    EXPECT_FLOAT_EQ(frog->parabolaVelocity.y,
                    std::sqrt(2.0f * kGravity * frog->getParameterF(TekiParameters::kFlightHeight)));
    EXPECT_FLOAT_EQ(napkid->parabolaAcceleration.y, -kGravity);
}

// The ballistic step falls at the creature AI constants' gravity, not at their default.
TEST_F(TekiTest, TheBallisticStepFallsAtTheAIConstantsGravity) {
    AIConstant constants;
    constants.parms.p00.value = 120.0f;
    AIConstant* saved = AIConstant::instance;
    AIConstant::instance = &constants;
    gsys->frameDt = 0.5f;
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    teki->position = Vector3f{};
    teki->ballisticVelocity = Vector3f{};
    teki->options |= BTeki::kBallistic;
    teki->doAI();
    AIConstant::instance = saved;
    EXPECT_FLOAT_EQ(teki->ballisticVelocity.y, -60.0f);
    EXPECT_FLOAT_EQ(teki->position.y, -30.0f);
}

// A floor map and a kind whose model has one platform; the map and the kind's model are put back
// after, and the game heap that holds the platforms' shapes is reset (as the section change does).
class PlatformedKind {
public:
    PlatformedKind(TekiMgr& mgr, int kind) : mgr_(mgr), kind_(kind), savedMap_(mapMgr) {
        mapMgr = &map;
        platform_.id = FourCharId{"plat"};
        platform_.code = FourCharId{"none"};
        platform_.type = ObjCollInfo::kCollisionModel;
        platform_.collShape = ambrel::test::floorModel(0.0f, false, BaseShape::kGetMinY);
        platform_.index = 0;
        shape_.collInfos.add(&platform_);
        model_.shape = &shape_;
        mgr_.models[kind_] = &model_;
    }
    ~PlatformedKind() {
        mgr_.models[kind_] = nullptr;
        mapMgr = savedMap_;
        gsys->resetHeap(gsys->currentHeap);
    }
    PlatformedKind(const PlatformedKind&) = delete;
    PlatformedKind& operator=(const PlatformedKind&) = delete;

    MapMgr map{ambrel::test::floorModel(0.0f, true)};

private:
    TekiMgr& mgr_;
    int kind_;
    MapMgr* savedMap_;
    Shape shape_;
    ObjCollInfo platform_;
    TekiModel model_;
};

// A model's platforms become the enemy's moving collision shapes, in the map while it lives; they
// leave the map with its release and its death, and a later life of the slot takes them again.
TEST_F(TekiTest, TheModelsPlatformsAreMovingShapesOfTheMapWhileTheEnemyLives) {
    PlatformedKind platformed(*mgr_, 4);
    MapMgr& map = platformed.map;
    const auto listed = [&map] {
        int n = 0;
        for (CoreNode* c = map.dynShapes.child; c != nullptr; c = c->next) ++n;
        return n;
    };
    BTeki* teki = born(4);
    ASSERT_NE(teki, nullptr);
    ASSERT_EQ(teki->attachments.count, 1);
    DynCollShape* made = teki->attachments.shapes[0];
    EXPECT_EQ(made->owner, teki);
    EXPECT_EQ(listed(), 1);
    teki->kill(false);
    EXPECT_EQ(listed(), 0) << "released";
    BTeki* again = born(4);
    ASSERT_EQ(again, teki) << "the slot is reused";
    EXPECT_EQ(teki->attachments.shapes[0], made);
    EXPECT_EQ(listed(), 1);
    teki->options |= BTeki::kAlive;
    teki->dieSoon();
    EXPECT_EQ(listed(), 0) << "dead";
}

// The model's platforms leave the map's moving shapes as soon as the enemy starts dying, in either
// family's dying action.
TEST_F(TekiTest, ADyingEnemysPlatformsCarryNothingFromItsFirstDyingStep) {
    PlatformedKind platformed(*mgr_, 4);
    MapMgr& map = platformed.map;
    TaiStartDyingAction firstFamily(-1);
    TAIAdying secondFamily(-1, 0);
    TAIAhatch hatching(-1, 0);
    const struct {
        const char* name;
        TaiAction& action;
        bool onItsKey;  // the hatch lets go on its motion's first key
    } cases[] = {
        {"first family", firstFamily, false}, {"second family", secondFamily, false}, {"hatch", hatching, true}};
    for (const auto& c : cases) {
        BTeki* teki = born(4);
        ASSERT_NE(teki, nullptr);
        ASSERT_NE(map.dynShapes.child, nullptr);
        c.action.start(*teki);
        if (c.onItsKey) {
            teki->lastKey = 1;
            c.action.act(*teki);
        }
        EXPECT_EQ(map.dynShapes.child, nullptr) << c.name;
        teki->kill(false);
    }
}

TEST_F(TekiTest, TheStageStartBuildsTheUsedKindsAndThePearlsWithTheShells) {
    mgr_->usingType[10] = 1;
    mgr_->startStage();
    for (int kind : {10, 13, 14}) {
        EXPECT_NE(mgr_->getStrategy(kind), nullptr) << kind;
        ASSERT_NE(mgr_->getSoundTable(kind), nullptr) << kind;
        EXPECT_EQ(mgr_->getSoundTable(kind)->count, 5);
        EXPECT_EQ(mgr_->getSoundTable(kind)->sounds[0], 103);
    }
    EXPECT_EQ(mgr_->usingType[13], 1);
    EXPECT_EQ(mgr_->getStrategy(0), nullptr);
    for (int kind = 15; kind <= 25; ++kind) EXPECT_NE(mgr_->getStrategy(kind), nullptr) << kind;
    EXPECT_EQ(mgr_->getStrategy(26), nullptr);
    EXPECT_EQ(mgr_->getSoundTable(21)->sounds[0], 154);

    // A started enemy runs its kind's strategy from the initial state.
    BTeki* shell = born(10);
    ASSERT_NE(shell, nullptr);
    shell->startAI(0);
    EXPECT_TRUE(shell->stateStartPending);
    shell->doAI();
    EXPECT_FALSE(shell->stateStartPending);
    EXPECT_EQ(shell->tekiState, 0);
}

// A hollec, a shell or a palm pushed off its spot between two steps is drawn there and stays there.
TEST_F(TekiTest, FixedEnemiesAreDrawnAtTheirHome) {
    constexpr int kHollec = 12, kShell = 10, kPalm = 7;
    for (int kind : {kHollec, kShell, kPalm}) mgr_->usingType[kind] = 1;
    {
        ambrel::test::StdoutCapture quiet;
        mgr_->startStage();
    }
    for (int kind : {kHollec, kShell, kPalm}) {
        SCOPED_TRACE(kind);
        BTeki* fixed = mgr_->newTeki(kind);
        ASSERT_NE(fixed, nullptr);
        fixed->personality->position = Vector3f{10.0f, 2.0f, -4.0f};
        fixed->reset();
        fixed->startAI(0);
        fixed->doAI();
        fixed->position = Vector3f{30.0f, 2.0f, 5.0f};
        ambrel::test::HeadlessGraphics gfx;
        fixed->refresh(gfx);
        EXPECT_EQ(fixed->position.x, 10.0f);
        EXPECT_EQ(fixed->position.y, 2.0f);
        EXPECT_EQ(fixed->position.z, -4.0f);
    }
}

}  // namespace
