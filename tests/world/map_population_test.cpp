// Custom-map population: the Budlets' blocks around their leaders, the spread of a spawn, the
// bomb piles' limit, and a mission's Onions to be found.
#include "game/world/core/map_population.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/custom/custom_map_run_state.h"
#include "game/custom/map_def.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/versus_match.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/mission_rules.h"
#include "game/world/core/spawn_watch.h"
#include "game/world/core/versus_rules.h"
#include "game/world/flow/game_flow.h"
#include "game/world/gen_objects.h"
#include "game/world/generator.h"
#include "game/world/items/goal_ai.h"
#include "game/world/items/hinder_rock.h"
#include "game/world/items/item_mgr.h"
#include "game/world/items/key_door.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/test_system.h"

namespace {

TEST(CustomMapPlacement, VersusBlocksAndMissionColumns) {
    // Versus: five rows 20 apart, the colours' columns 25 apart around the leader.
    float x = 0.0f;
    float z = 0.0f;
    versusBudletPlace(100.0f, 50.0f, 0, -2, x, z);
    EXPECT_FLOAT_EQ(x, 75.0f);
    EXPECT_FLOAT_EQ(z, 10.0f);
    versusBudletPlace(100.0f, 50.0f, 2, 2, x, z);
    EXPECT_FLOAT_EQ(x, 125.0f);
    EXPECT_FLOAT_EQ(z, 90.0f);
    // Mission: thirteen of one colour make rows of five, each further group 12 units on in x.
    struct Case {
        int i;
        float x, z;
    };
    for (const Case& c : {Case{0, 0.0f, -40.0f}, Case{4, 0.0f, 40.0f}, Case{5, 12.0f, -40.0f}, Case{12, 24.0f, 0.0f}}) {
        missionBudletPlace(0.0f, 0.0f, 1, c.i, x, z);
        EXPECT_FLOAT_EQ(x, c.x) << c.i;
        EXPECT_FLOAT_EQ(z, c.z) << c.i;
    }
}

TEST(SpawnSpread, OneStandsAtThePointAndFourStandOnTheCircle) {
    SpawnSpec one{kSpawnPellet, 1, -1, -1, 1, 500.0f};
    const Vector3f p{10.0f, 0.0f, 20.0f};
    const Vector3f at = spawnPoint(one, 0, p);
    EXPECT_FLOAT_EQ(at.x, 10.0f);
    EXPECT_FLOAT_EQ(at.z, 20.0f);
    SpawnSpec four{kSpawnPellet, 1, -1, -1, 4, 30.0f};
    const float expected[4][2] = {{40.0f, 20.0f}, {10.0f, 50.0f}, {-20.0f, 20.0f}, {10.0f, -10.0f}};
    for (int i = 0; i < 4; ++i) {
        float facing = 0.0f;
        const Vector3f q = spawnPoint(four, i, p, &facing);
        EXPECT_NEAR(q.x, expected[i][0], 1e-4f) << i;
        EXPECT_NEAR(q.z, expected[i][1], 1e-4f) << i;
        EXPECT_NEAR(facing, static_cast<float>(i) * 1.5707964f, 1e-5f) << i;
    }
}

class PopulationTest : public testing::Test {
protected:
    void SetUp() override {
        system_.emplace();
        // Only this test's day: nothing an earlier test in the process left published is read.
        itemMgr = nullptr;
        pelletMgr = nullptr;
        GameCoreSection::current = nullptr;
        gameCoreHooks().spawnEnemy = nullptr;
        gameCoreHooks().spawnBoss = nullptr;
        budlMgr = new BudlMgr(nullptr, 40);
        player_.initGame();
        playerState = &player_;
        GameStat::clearDay();
    }
    void TearDown() override {
        delete budlMgr;
        budlMgr = nullptr;
        playerState = nullptr;
        ambrel::currentMapDef() = ambrel::MapDef{};
        ambrel::missionMapDef = nullptr;
        ambrel::missionMapState = ambrel::kMissionToLoad;
        ambrel::currentMissionState = ambrel::MissionState{};
        // A test's mission day may have decided its result (an end hour with no Budlet fails it):
        // the day is over with the test, as a new mission day starts with no result.
        ambrel::missionOutcome() = ambrel::MissionOutcome{};
        ambrel::setMissionActive(false);
        bombPiles().clear();
        spawnWatches().clear();
        GameStat::clearDay();
        for (auto& colour : GameStat::containerStages) {
            for (auto& count : colour) count = 0;
        }
        system_.reset();
    }
    // The mission map is loaded and played, on `day` of its progress.
    static void playMission(const ambrel::MapDef& mission, std::int32_t day = 1) {
        ambrel::missionMapDef = &mission;
        ambrel::missionMapState = ambrel::kMissionLoaded;
        ambrel::currentMissionState = ambrel::MissionState{};
        ambrel::currentMissionState.day = day;
        ambrel::currentMissionState.parts.assign(mission.storyParts.size(), 0);
        ambrel::setMissionActive(true);
    }
    std::optional<ambrel::test::ScopedTestSystem> system_;
    PlayerState player_;
};

TEST_F(PopulationTest, OnlyTheFirst64BombPilesAreMade) {
    ambrel::MapDef& map = ambrel::currentMapDef();
    map.constructions.resize(70);
    for (auto& c : map.constructions) c.kind = 10;
    createMapObjects(nullptr);
    // The accessor stops at 64 constructions, and so does the pile list.
    EXPECT_EQ(bombPiles().size(), 64u);
    EXPECT_FLOAT_EQ(bombPiles().front().timer, 10.0f);
}

// A map's pellet is placed as a new creature: a pooled record that lived before keeps nothing of
// its last place or its mouth mark.
TEST_F(PopulationTest, AMapsPelletIsPlacedAsANewCreature) {
    PelletMgr pellets;
    auto bytes = ambrel::test::pelletConfigFile({{"p001", "p001", "none", 0, 1, 1, 1.0f}});
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    pellets.readConfigs(stream);
    pelletMgr = &pellets;
    Creature* before = pellets.newPellet(FourCharId("p001"));
    ASSERT_NE(before, nullptr);
    before->lastPosition = Vector3f{500.0f, 0.0f, 500.0f};
    before->flags |= 0x8000;  // held in a mouth
    before->kill(false);
    ambrel::currentMapDef().pellets = {ambrel::MapDef::Pellet{12.0f, -40.0f, FourCharId("p001").value}};
    createMapPellets(nullptr);
    Creature* placed = pellets.getObject(pellets.getFirst());
    ASSERT_EQ(placed, before) << "the pool's record again";
    EXPECT_FLOAT_EQ(placed->position.x, 12.0f);
    EXPECT_FLOAT_EQ(placed->position.z, -40.0f);
    EXPECT_FLOAT_EQ(placed->lastPosition.x, 12.0f);
    EXPECT_FLOAT_EQ(placed->lastPosition.z, -40.0f);
    EXPECT_EQ(placed->flags & 0x8000u, 0u);
    pelletMgr = nullptr;
}

// A mission day's Onions: one still to be found has its bits cleared until an earlier day found
// it; from day 2 on they hold the Budlet stored on the days before; the ship's level is the share
// of story parts collected.
TEST_F(PopulationTest, AMissionDayPlacesItsMapsOnionsAndShipLevel) {
    ambrel::MapDef mission;
    mission.storyOnions = {ambrel::MapDef::Onion{0.0f, 0.0f, 0, true}, ambrel::MapDef::Onion{0.0f, 0.0f, 2, false}};
    mission.storyParts = {ambrel::MapDef::Part{}, ambrel::MapDef::Part{}};
    struct Case {
        std::int32_t day;
        std::uint8_t foundBlue;
        int blueBits;  // colour 0 and its found bit
        int blueFlowers, blueTotal;
    };
    const Case cases[] = {{1, 0, 0x00, 0, 0}, {2, 0, 0x00, 3, 6}, {2, 1, 0x09, 3, 6}};
    for (const Case& c : cases) {
        playMission(mission, c.day);
        ambrel::MissionState& state = ambrel::currentMissionState;
        state.onionFound[0] = c.foundBlue;
        for (int stage = 0; stage < 3; ++stage) state.onionStages[stage] = stage + 1;
        state.parts = {1, 0};
        GameStat::clearDay();
        for (auto& colour : GameStat::containerStages) {
            for (auto& count : colour) count = 0;
        }
        player_.containerFlag = 0x3f;
        player_.shipLevel = 0;
        setupMissionMap(nullptr);
        EXPECT_EQ(player_.containerFlag & 0x09, c.blueBits) << c.day << " " << int{c.foundBlue};
        EXPECT_EQ(player_.containerFlag & 0x24, 0x24) << c.day;
        EXPECT_EQ(GameStat::containerStages[0][2], c.blueFlowers) << c.day;
        EXPECT_EQ(GameStat::container.values[0], c.blueTotal) << c.day;
        EXPECT_EQ(player_.shipLevel, 2) << "one of two parts";
        missionLists().rescue.clear();
    }
}

// A must-be-found Onion of a mission is made in its own colour: the rescue that finds it marks
// that colour.
TEST_F(PopulationTest, AMissionsOnionToBeFoundIsMadeInItsColour) {
    ItemMgr items;
    itemMgr = &items;
    ambrel::MapDef mission;
    mission.storyOnions = {ambrel::MapDef::Onion{30.0f, -20.0f, 1, true}};
    playMission(mission);
    setupMissionMap(nullptr);
    ASSERT_EQ(missionLists().rescue.size(), 1u);
    const auto* onion = static_cast<const ItemCreature*>(missionLists().rescue.front());
    EXPECT_EQ(onion->objType, ItemMgr::kGoal);
    EXPECT_EQ(onion->colour, 1);
    EXPECT_FLOAT_EQ(onion->position.x, 30.0f);
    missionLists().rescue.clear();
    itemMgr = nullptr;
}

// A captain within the rescue distance (150 and not a unit more) finds a mission's sleeping Onion:
// it wakes (its boot motion plays and it lets its first sprout out), both its colour's bits are
// set and the mission records the colour. The sprout is one of the player's Budlets in the next
// frame's count and at the end hour, so the day does not end without Budlets.
TEST_F(PopulationTest, AnOnionACaptainFindsAppears) {
    ItemMgr items;
    itemMgr = &items;
    Camera camera;
    GameCoreSection core{GameCoreSection::Unbuilt{}, nullptr, nullptr, camera};
    Navi navi{nullptr, 0};
    navi.position = Vector3f{0.0f, 0.0f, 0.0f};
    core.firstNavi = &navi;
    GameCoreSection::current = &core;
    ambrel::MapDef mission;
    mission.days = 2;
    mission.storyOnions = {ambrel::MapDef::Onion{150.0f, 0.0f, 1, true}, ambrel::MapDef::Onion{0.0f, -151.0f, 2, true}};
    playMission(mission);
    ambrel::missionPath = "meadow.json";  // played from the command line: its day is not saved
    ambrel::beginMissionDayRules();
    GameFlow& flow = gameflow();
    flow.timeOfDay = 0.0f;
    const auto frame = [] {
        ambrel::test::StdoutCapture quiet;
        ambrel::test::StderrCapture log;
        updateMissionRules(nullptr);
    };
    {
        ambrel::test::StdoutCapture quiet;
        setupMissionMap(nullptr);
    }
    ASSERT_EQ(missionLists().rescue.size(), 2u);
    auto* red = static_cast<ItemCreature*>(missionLists().rescue[0]);
    auto* yellow = static_cast<ItemCreature*>(missionLists().rescue[1]);
    for (const ItemCreature* onion : {red, yellow}) {
        EXPECT_EQ(onion->aiState, GoalAI::kBoot) << "asleep until found";
        EXPECT_FLOAT_EQ(onion->animSpeed, 0.0f);
    }
    frame();
    EXPECT_EQ(player_.containerFlag & 0x12, 0x12) << "red and red found";
    EXPECT_EQ(player_.containerFlag & 0x24, 0) << "yellow still to be found";
    EXPECT_EQ(ambrel::currentMissionState.onionFound[1], 1);
    EXPECT_EQ(ambrel::currentMissionState.onionFound[2], 0);
    EXPECT_NE(red->aiState, GoalAI::kBoot) << "booted";
    EXPECT_FLOAT_EQ(red->animSpeed, GoalAI::kMotionSpeed);
    EXPECT_EQ(yellow->aiState, GoalAI::kBoot);
    ASSERT_EQ(missionLists().rescue.size(), 1u);
    EXPECT_EQ(missionLists().rescue.front(), yellow);
    int sprouts = 0;
    for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
        const auto* item = static_cast<const ItemCreature*>(items.getObject(i));
        if (item != nullptr && item->objType == ItemMgr::kSprout && item->colour == 1) ++sprouts;
    }
    EXPECT_EQ(sprouts, 1) << "the found Onion's first sprout";
    frame();
    EXPECT_EQ(ambrel::missionTickCounts.budlet, 1);
    flow.timeOfDay = 24.0f;  // past any end hour
    frame();
    flow.timeOfDay = 0.0f;
    EXPECT_EQ(ambrel::missionOutcome().result, ambrel::kMissionDayEnded) << "not failed for want of Budlets";
    EXPECT_EQ(ambrel::currentMissionState.onionStages[3], 1) << "a red leaf";

    ambrel::missionOutcome() = ambrel::MissionOutcome{};
    ambrel::missionPath.clear();
    missionLists().rescue.clear();
    GameCoreSection::current = nullptr;
    itemMgr = nullptr;
}

// A mission's starting Budlets come from the pool born anew for the leader: nothing of a pooled
// Budl's last life stays (its carrying slot, its life), and each joins the leader's formation.
TEST_F(PopulationTest, AMissionsStartingBudletsAreBornForTheirLeader) {
    ItemMgr items;
    itemMgr = &items;
    Camera camera;
    GameCoreSection core{GameCoreSection::Unbuilt{}, nullptr, nullptr, camera};
    Navi navi{nullptr, 0};
    core.firstNavi = &navi;
    GameCoreSection::current = &core;
    for (int i = 0; i < budlMgr->getMax(); ++i) {
        auto* pooled = static_cast<Budl*>(budlMgr->objects[i]);
        pooled->carrySlot = 3;
        pooled->health = 0.0f;
    }
    ambrel::MapDef mission;
    mission.storyOnions = {ambrel::MapDef::Onion{0.0f, 0.0f, 1, false}};
    mission.startBudlet = {0, 3, 0};
    playMission(mission);
    {
        ambrel::test::StdoutCapture quiet;
        setupMissionMap(nullptr);
    }
    int born = 0;
    for (int i = budlMgr->getFirst(); !budlMgr->isDone(i); i = budlMgr->getNext(i)) {
        const auto* budl = static_cast<const Budl*>(budlMgr->getObject(i));
        ++born;
        EXPECT_EQ(budl->leader, &navi) << i;
        EXPECT_EQ(budl->carrySlot, -1) << i;
        EXPECT_GT(budl->health, 0.0f) << i;
        EXPECT_EQ(budl->colour, 1) << i;
        EXPECT_EQ(budl->mode, Budl::kFormation) << i;
        EXPECT_EQ(budl->topAction, Budl::kFormationAction) << i;
    }
    EXPECT_EQ(born, 3);
    missionLists().rescue.clear();
    GameCoreSection::current = nullptr;
    itemMgr = nullptr;
}

// In a versus arena each player's three Onions are made in their colours and owned by the player,
// as is each player's rocket; a player left with nothing gets the reinforcements in their own
// Onions only.
TEST_F(PopulationTest, VersusOnionsAndRocketsBelongToTheirPlayers) {
    ItemMgr items;
    itemMgr = &items;
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ASSERT_TRUE(ambrel::coop::commitMode());
    setupVersusArena(nullptr);
    for (int player = 0; player < 2; ++player) {
        for (int colour = 0; colour < 3; ++colour) {
            const ItemCreature* onion = items.findGoalItemForPlayer(colour, player);
            ASSERT_NE(onion, nullptr) << player << " " << colour;
            EXPECT_EQ(onion->player, player);
        }
        const ItemCreature* rocket = items.findUfoForPlayer(player);
        ASSERT_NE(rocket, nullptr) << player;
    }
    EXPECT_NE(items.findUfoForPlayer(0), items.findUfoForPlayer(1));
    // Player 0 keeps a Budl; player 1 has nothing left.
    Budl* kept = budlMgr->birthBudl();
    ASSERT_NE(kept, nullptr);
    kept->player = 0;
    kept->health = 1.0f;
    ambrel::vs::setClockOverride(0.0);
    ASSERT_TRUE(ambrel::vs::isCountdownRunning());
    ambrel::vs::setClockOverride(20.0);  // the start countdown is over
    ASSERT_FALSE(ambrel::vs::isCountdownRunning());
    gsys->frameDt = 3.5f;
    updateVersusRules(nullptr);
    gsys->frameDt = 0.0f;
    ambrel::vs::setClockOverride(-1.0);
    for (int colour = 0; colour < 3; ++colour) {
        EXPECT_EQ(items.findGoalItemForPlayer(colour, 0)->stored[0], 0) << colour;
        EXPECT_EQ(items.findGoalItemForPlayer(colour, 1)->stored[0], 3) << colour;
    }
    ambrel::coop::setTwoPlayers(false);
    ambrel::coop::setSecondCaptainPending(false);
    ambrel::coop::clearCommitted();
    itemMgr = nullptr;
}

// A free Budlet within 200 units of the other player's rocket attacks it: it is marked, turns to
// face the rocket and stops. One held where it is (its hold byte set) is left as it was.
TEST_F(PopulationTest, ABudletAttackingTheRocketFacesItUnlessItIsHeld) {
    ItemMgr items;
    itemMgr = &items;
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ASSERT_TRUE(ambrel::coop::commitMode());
    {
        ambrel::test::StdoutCapture quiet;
        setupVersusArena(nullptr);
    }
    const ItemCreature* rocket = items.findUfoForPlayer(1);
    ASSERT_NE(rocket, nullptr);
    const struct {
        float dx, dz;
        std::uint32_t held;
        std::uint8_t attacks;
    } cases[] = {{120.0f, 0.0f, 0, 1}, {0.0f, -150.0f, 0, 1}, {100.0f, 0.0f, 1, 0}, {250.0f, 0.0f, 0, 0}};
    std::vector<Budl*> budls;
    for (const auto& c : cases) {
        Budl* b = budlMgr->birthBudl();
        ASSERT_NE(b, nullptr);
        b->player = 0;
        b->health = 1.0f;
        b->mode = BudlMode::kFree;
        b->stateId = BudlStateId::kNormal;
        b->position = rocket->position + Vector3f{c.dx, 0.0f, c.dz};
        b->velocity = Vector3f{5.0f, 0.0f, 5.0f};
        b->faceDirection = 0.5f;
        b->suspended = c.held;
        budls.push_back(b);
    }
    const ambrel::vs::Rules savedRules = ambrel::vs::rules();
    ambrel::vs::rules().rocketWin = true;
    ambrel::vs::setClockOverride(0.0);
    ASSERT_TRUE(ambrel::vs::isCountdownRunning());
    ambrel::vs::setClockOverride(20.0);  // the start countdown is over
    ASSERT_FALSE(ambrel::vs::isCountdownRunning());
    updateVersusRules(nullptr);
    ambrel::vs::setClockOverride(-1.0);
    ambrel::vs::rules() = savedRules;
    for (std::size_t i = 0; i < budls.size(); ++i) {
        const Budl& b = *budls[i];
        EXPECT_EQ(b.rocketAttack, cases[i].attacks) << i;
        if (cases[i].attacks == 0) continue;
        const float facing = ambrel::maths::wrapTurn(std::atan2(-cases[i].dx, -cases[i].dz));
        EXPECT_NEAR(b.faceDirection, facing, 1e-5f) << i;
        EXPECT_EQ(b.velocity.x, 0.0f) << i;
    }
    EXPECT_EQ(budls[2]->faceDirection, 0.5f) << "the held Budlet is not turned";
    ambrel::coop::setTwoPlayers(false);
    ambrel::coop::setSecondCaptainPending(false);
    ambrel::coop::clearCommitted();
    itemMgr = nullptr;
}

// The versus state hash covers who owns each Onion, rocket and sprout, and no other item.
TEST_F(PopulationTest, TheVersusHashCoversTheOwnersOfOnionsRocketsAndSprouts) {
    ambrel::test::StdoutCapture quiet;
    ItemMgr items;
    itemMgr = &items;
    NaviMgr navis(1);
    NaviMgr* savedNavis = naviMgr;
    naviMgr = &navis;
    ambrel::coop::setTwoPlayers(true);
    ambrel::coop::setSecondCaptainPending(true);
    ASSERT_TRUE(ambrel::coop::commitMode());
    const struct {
        int objType;
        bool hashed;
    } cases[] = {{ItemMgr::kGoal, true}, {ObjectKind::Ufo, true}, {ItemMgr::kSprout, true}, {ObjectKind::Bomb, false}};
    for (const auto& c : cases) {
        ItemCreature* item = items.birth(c.objType);
        ASSERT_NE(item, nullptr) << c.objType;
        item->player = 0;
        const std::uint64_t before = versusStateHash();
        item->player = 1;
        EXPECT_EQ(versusStateHash() != before, c.hashed) << c.objType;
        item->player = 0;
        EXPECT_EQ(versusStateHash(), before) << c.objType;
    }
    ambrel::coop::setTwoPlayers(false);
    ambrel::coop::setSecondCaptainPending(false);
    ambrel::coop::clearCommitted();
    naviMgr = savedNavis;
    itemMgr = nullptr;
}

// A mission map's needs before its resources load: its story parts' and pellets' ids, the guards'
// kind, each enemy's kind and boss, each construction's work-object shape or sluice, and what every
// spawn will make.
TEST_F(PopulationTest, ACustomMapRegistersWhatItsObjectsNeed) {
    static std::vector<int> enemyKinds;
    static std::vector<std::pair<int, int>> bossCounts;
    enemyKinds.clear();
    bossCounts.clear();
    const GameCoreHooks savedCore = gameCoreHooks();
    const GeneratorHooks savedGenerators = generatorHooks();
    gameCoreHooks().useEnemyKind = [](int kind) { enemyKinds.push_back(kind); };
    generatorHooks().countBossUse = [](int kind, int count) { bossCounts.emplace_back(kind, count); };
    PelletMgr pellets;
    ItemMgr items;
    WorkObjectMgr works;
    pelletMgr = &pellets;
    itemMgr = &items;
    workObjectMgr = &works;

    const auto id = [](const char(&text)[5]) { return FourCharId(text).value; };
    ambrel::MapDef mission;
    mission.storyParts = {ambrel::MapDef::Part{0.0f, 0.0f, id("un01")}};
    // Two triggers: a pellet spawn and an enemy spawn among their actions.
    const auto action = [](const ambrel::MapDef::Reaction& reaction) {
        ambrel::MapDef::Action a;
        a.reaction = reaction;
        return a;
    };
    mission.triggers.resize(2);
    mission.triggers[0].actions = {ambrel::MapDef::Action{}, action({kSpawnPellet, id("tr01"), -1, -1, 1, 0.0f})};
    mission.triggers[1].actions = {action({kSpawnEnemy, 0, 11, -1, 2, 0.0f})};
    playMission(mission);
    ambrel::MapDef& map = ambrel::currentMapDef();
    map.pellets = {ambrel::MapDef::Pellet{0.0f, 0.0f, id("pl01")}, ambrel::MapDef::Pellet{}};
    ambrel::MapDef::Enemy enemy;
    enemy.enemyType = 7;
    enemy.bossType = 3;
    enemy.reaction = ambrel::MapDef::Reaction{kSpawnPellet, id("sp01"), -1, -1, 1, 0.0f};
    map.enemies = {enemy};
    ambrel::MapDef::Placement guard;
    guard.reaction = ambrel::MapDef::Reaction{kSpawnEnemy, 0, 9, 2, 3, 0.0f};
    map.guards = {guard};
    map.constructions.resize(4);
    const int kinds[] = {1, 3, 6, 8};  // the long bridge, the slope down, the hard sluice, a key (no needs)
    for (int i = 0; i < 4; ++i) map.constructions[static_cast<std::size_t>(i)].kind = kinds[i];

    registerCustomMapNeeds(false);
    for (const FourCharId used : {FourCharId("un01"), FourCharId("tr01"), FourCharId("pl01"), FourCharId("sp01")}) {
        EXPECT_TRUE(pellets.isUsed(used)) << used.value;
    }
    EXPECT_EQ(pellets.useCount, 4) << "an empty pellet id registers nothing";
    EXPECT_EQ(enemyKinds, (std::vector<int>{11, 4, 7, 9}));
    EXPECT_EQ(bossCounts, (std::vector<std::pair<int, int>>{{3, 1}, {2, 3}}));
    const std::uint8_t shapes[WorkObjectMgr::kShapeCount] = {0, 0, 1, 0, 1};
    for (int i = 0; i < WorkObjectMgr::kShapeCount; ++i) EXPECT_EQ(works.useList[i], shapes[i]) << i;
    EXPECT_EQ(items.useList[23], 1);
    EXPECT_EQ(items.useList[24], 0) << "the sluice bombs are the versus arena's";

    pelletMgr = nullptr;
    itemMgr = nullptr;
    workObjectMgr = nullptr;
    gameCoreHooks() = savedCore;
    generatorHooks() = savedGenerators;
}

// A pile drops fall water every 40 seconds unless water lies within 150 units.
TEST_F(PopulationTest, ABombPileDropsFallWaterOnlyWithNoWaterWithin150Units) {
    ItemMgr items;
    itemMgr = &items;
    const auto fallWater = [&] {
        int count = 0;
        for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
            if (items.getObject(i)->objType == 6) ++count;
        }
        return count;
    };
    for (const float away : {149.0f, 151.0f}) {
        items.killAll();
        bombPiles() = {BombPile{0.0f, 0.0f, 0.25f}};
        Creature* water = items.birthItem(6);
        water->position = Vector3f{away, 0.0f, 0.0f};
        gsys->frameDt = 0.5f;
        updateVersusRules(nullptr);
        EXPECT_EQ(fallWater(), away < 150.0f ? 1 : 2) << away;
        EXPECT_FLOAT_EQ(bombPiles().front().timer, 40.0f);
    }
    gsys->frameDt = 0.0f;
    itemMgr = nullptr;
}

// With the netplay debug switch, every 150th deterministic tick lists the pieces that score.
TEST_F(PopulationTest, TheDebugSwitchListsThePiecesEvery150Ticks) {
    ambrel::test::ScopedEnv env;
    env.set("BUDLET_NETPLAY_DEBUG_VS", "1");
    rereadVersusDebugSwitch();
    PelletMgr pellets;
    auto bytes = ambrel::test::pelletConfigFile(
        {{"ust1", "ust1", "none", PelletConfig::kShipPart}, {"p001", "p001", "none", 0, 1, 1, 1.0f}});
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    pellets.readConfigs(stream);
    pelletMgr = &pellets;
    ambrel::vs::setPieceValue(FourCharId("ust1").value, 2);
    Creature* piece = pellets.newPellet(FourCharId("ust1"));
    ASSERT_NE(piece, nullptr);
    piece->position = Vector3f{12.0f, 0.0f, -40.0f};
    static_cast<Pellet*>(piece)->carriers = 3;
    ASSERT_NE(pellets.newPellet(FourCharId("p001")), nullptr);  // worth nothing: not listed
    ambrel::det::setRunModes(true, false);
    std::string lines[2];
    for (const std::uint32_t tick : {150u, 151u}) {
        ambrel::det::setCurrentTick(tick);
        ambrel::test::StderrCapture err;
        updateVersusRules(nullptr);
        lines[tick - 150] = err.take();
    }
    EXPECT_NE(lines[0].find("[VS] piece tick 150: ust1 at 12 -40 carriers 3\n"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("p001"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "");
    ambrel::det::setRunModes(false, false);
    ambrel::det::setCurrentTick(0);
    ambrel::vs::setPieceValue(FourCharId("ust1").value, 0);
    pelletMgr = nullptr;
    env.set("BUDLET_NETPLAY_DEBUG_VS", std::nullopt);
    rereadVersusDebugSwitch();
}

// A map's pellet is born as a generator's is: placed by its birth (so it has no step from an
// earlier place, and its kind's animations are bound before it starts), then started.
TEST_F(PopulationTest, AMapPelletIsBornAtItsPlaceLikeAGeneratorsPellet) {
    PelletMgr pellets;
    auto bytes = ambrel::test::pelletConfigFile({{"p001", "p001", "none", 0, 1, 1, 1.0f}});
    RamStream stream(bytes.data(), static_cast<int>(bytes.size()));
    pellets.readConfigs(stream);
    pelletMgr = &pellets;
    ambrel::currentMapDef().pellets = {ambrel::MapDef::Pellet{30.0f, -40.0f, FourCharId("p001").value}};
    createMapPellets(nullptr);
    const int first = pellets.getFirst();
    ASSERT_FALSE(pellets.isDone(first));
    const auto* pellet = static_cast<const Pellet*>(pellets.getObject(first));
    ASSERT_NE(pellet, nullptr);
    for (const Vector3f& at : {pellet->position, pellet->lastPosition}) {
        EXPECT_FLOAT_EQ(at.x, 30.0f);
        EXPECT_FLOAT_EQ(at.z, -40.0f);
    }
    // Its two sides' animators are bound to the kind's motions (a kind with animations then plays
    // them; unbound, its model is drawn with no animation at all).
    EXPECT_EQ(pellet->frontAnimator.motionTable, &Pellet::motionTable());
    EXPECT_EQ(pellet->backAnimator.motionTable, &Pellet::motionTable());
    pelletMgr = nullptr;
}

// Kinds 1 and 4 are answered by the items: a gate whose strength is gone, a state word of 1 or 3.
TEST_F(PopulationTest, SpawnWatchesOfBuildingsAndStateWordsFireFromTheItems) {
    const SpawnWatchQueries saved = spawnWatchQueries();
    spawnWatchQueries() = SpawnWatchQueries{buildingDestroyed, workObjectFinished, itemStateWord};
    ItemMgr items;
    ItemCreature* gate = items.birth(24);
    gate->health = gate->maxHealth = 10.0f;
    const SpawnWatch building{gate, SpawnSpec{}, kWatchBuilding, 0};
    EXPECT_FALSE(watchFires(building));
    gate->health = 0.0f;
    EXPECT_TRUE(watchFires(building));
    auto* door = static_cast<DoorItem*>(items.birth(DoorItem::kGateType));
    const SpawnWatch state{door, SpawnSpec{}, kWatchStateWord, 0};
    for (const auto& [word, fires] : {std::pair{0, false}, {1, true}, {2, false}, {3, true}}) {
        door->state = word;
        EXPECT_EQ(watchFires(state), fires) << word;
    }
    EXPECT_FALSE(buildingDestroyed(*door)) << "not a gate";
    spawnWatchQueries() = saved;
}

// A map's sluices (kinds 5-7) and the versus gates take their strength with no damage yet: a Budlet
// must break that many stages, and a sluice given no health is destroyed once it has.
TEST_F(PopulationTest, AMapsSluicesAndTheVersusGatesTakeTheirStrength) {
    ItemMgr items;
    itemMgr = &items;
    ambrel::MapDef& map = ambrel::currentMapDef();
    map.constructions.resize(3);
    for (int i = 0; i < 3; ++i) map.constructions[static_cast<std::size_t>(i)].kind = 5 + i;
    {
        ambrel::test::StdoutCapture quiet;
        setupVersusArena(nullptr);
    }
    const struct {
        int objType;
        int strength;
        int count;  // the map's sluice, and for 24 the two versus gates as well
    } cases[] = {{22, 3, 1}, {23, 3, 1}, {24, 2, 3}};
    for (const auto& c : cases) {
        int found = 0;
        for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
            auto* sluice = static_cast<ItemCreature*>(items.getObject(i));
            if (sluice == nullptr || sluice->objType != c.objType) continue;
            ++found;
            EXPECT_EQ(sluice->stageCount, c.strength) << c.objType;
            EXPECT_EQ(sluice->currStage, 0) << c.objType;
            EXPECT_FALSE(buildingDestroyed(*sluice)) << c.objType;
            sluice->currStage = c.strength;
            EXPECT_TRUE(buildingDestroyed(*sluice)) << c.objType;
        }
        EXPECT_EQ(found, c.count) << c.objType;
    }
    missionLists().constructions.clear();
    itemMgr = nullptr;
}

// A mission's trigger actions on the world: finishing a construction breaks a sluice, the camera
// focus finds an item as well, and a spawn at a map enemy that is not made today is at its place.
TEST_F(PopulationTest, AMissionsTriggersFinishAConstructionFocusOnAnItemAndSpawnAtAnEnemy) {
    static std::vector<Vector3f> spawnedAt;
    spawnedAt.clear();
    const GameCoreHooks savedCore = gameCoreHooks();
    gameCoreHooks().spawnEnemy = [](int, const Vector3f& at, float) -> Creature* {
        spawnedAt.push_back(at);
        return nullptr;
    };
    ItemMgr items;
    itemMgr = &items;
    Camera camera;
    BcamCameraManager cameras(&camera, nullptr);
    BcamCameraManager::gameCameraMgr = &cameras;
    ambrel::MapDef mission;
    mission.triggers.resize(3);
    ambrel::MapDef::Action finish;
    finish.type = 4;
    finish.index = 0;
    ambrel::MapDef::Action focus;
    focus.type = 9;
    focus.x = 400.0f;
    focus.seconds = 2;
    ambrel::MapDef::Action spawn;
    spawn.type = 3;
    spawn.index = 1;  // no construction: map enemy 1
    spawn.reaction = ambrel::MapDef::Reaction{kSpawnEnemy, 0, 9, -1, 1, 0.0f};
    mission.triggers[0].actions = {finish};
    mission.triggers[1].actions = {focus};
    mission.triggers[2].actions = {spawn};
    playMission(mission);
    ambrel::currentMissionState.triggers.assign(3, 0);
    ambrel::currentMissionState.triggerCounts.assign(3, 0);
    ambrel::MapDef& map = ambrel::currentMapDef();
    map.constructions.resize(1);
    map.constructions[0].kind = 5;
    ambrel::MapDef::Enemy enemy;
    enemy.x = -70.0f;
    enemy.z = 30.0f;
    map.enemies = {ambrel::MapDef::Enemy{}, enemy};
    ambrel::beginMissionDayRules();
    {
        ambrel::test::StdoutCapture quiet;
        createMapObjects(nullptr);
    }
    ASSERT_EQ(missionLists().constructions.size(), 1u);
    ASSERT_TRUE(missionLists().enemies.empty()) << "the map enemy could not be made";
    spawnedAt.clear();
    auto* sluice = static_cast<ItemCreature*>(missionLists().constructions[0].object);
    ItemCreature* bomb = items.birth(ObjectKind::Bomb);
    ASSERT_NE(bomb, nullptr);
    bomb->position = Vector3f{420.0f, 0.0f, 0.0f};
    bomb->health = 1.0f;
    {
        ambrel::test::StdoutCapture quiet;
        ambrel::test::StderrCapture log;
        updateMissionRules(nullptr);
    }
    EXPECT_EQ(sluice->currStage, sluice->stageCount);
    EXPECT_EQ(sluice->health, 0.0f);
    EXPECT_TRUE(buildingDestroyed(*sluice)) << "finished: broken";
    EXPECT_EQ(cameras.lookAtTarget, bomb) << "the item is the nearest within 600 units";
    EXPECT_EQ(cameras.target, bomb) << "the camera follows the item";
    ASSERT_EQ(spawnedAt.size(), 1u);
    EXPECT_EQ(spawnedAt[0].x, -70.0f);
    EXPECT_EQ(spawnedAt[0].z, 30.0f);
    // Once the banner's time is over the camera goes back to its captain (none in this fixture).
    ambrel::startTriggerCamera(0.0f);
    {
        ambrel::test::StdoutCapture quiet;
        ambrel::test::StderrCapture log;
        updateMissionRules(nullptr);
    }
    EXPECT_EQ(cameras.lookAtTarget, nullptr);
    EXPECT_EQ(cameras.target, nullptr);
    EXPECT_FALSE(missionLists().bannerFocus);
    missionLists().constructions.clear();
    missionLists().bannerFocus = false;
    ambrel::startTriggerCamera(0.0f);
    BcamCameraManager::gameCameraMgr = nullptr;
    gameCoreHooks() = savedCore;
    itemMgr = nullptr;
}

// From the mission's end hour on, each construction is recorded by its own test: an opened gate
// and a broken sluice are gone, a sluice still standing keeps its state, a closed gate and a key
// still lying keep nothing.
TEST_F(PopulationTest, AMissionsConstructionsAreRecordedByTheirOwnTests) {
    const SpawnWatchQueries saved = spawnWatchQueries();
    spawnWatchQueries() = SpawnWatchQueries{buildingDestroyed, workObjectFinished, itemStateWord};
    ItemMgr items;
    itemMgr = &items;
    ambrel::MapDef mission;
    playMission(mission);
    const struct {
        int objType;
        int word;  // a gate's or key's state
        float health;
        bool gone;
        bool state;
    } cases[] = {
        {DoorItem::kGateType, DoorItem::kGone, 0.0f, true, false},     // a gate opened
        {DoorItem::kGateType, DoorItem::kClosed, 0.0f, false, false},  // a gate still closed
        {22, 0, 0.0f, true, false},                                    // a sluice broken
        {22, 0, 10.0f, false, true},                                   // a sluice still standing
        {KeyItem::kObjectType, KeyItem::kShown, 0.0f, false, false},   // a key still lying
    };
    constexpr int kCases = static_cast<int>(std::size(cases));
    ambrel::currentMissionState.objects.assign(kCases, 0);
    ambrel::currentMissionState.objectStates.assign(kCases, std::string{});
    MissionLists& lists = missionLists();
    lists.constructions.clear();
    for (int i = 0; i < kCases; ++i) {
        ItemCreature* object = items.birth(cases[i].objType);
        ASSERT_NE(object, nullptr) << i;
        if (auto* gate = dynamic_cast<DoorItem*>(object)) gate->state = cases[i].word;
        if (auto* key = dynamic_cast<KeyItem*>(object)) key->state = cases[i].word;
        object->maxHealth = 10.0f;
        object->health = cases[i].health;
        lists.constructions.push_back(MapIndexed{i, object});
    }
    gameflow().timeOfDay = 24.0f;  // past any end hour
    {
        ambrel::test::StdoutCapture quiet;
        updateMissionRules(nullptr);
    }
    gameflow().timeOfDay = 0.0f;
    for (int i = 0; i < kCases; ++i) {
        EXPECT_EQ(ambrel::missionObjectDone(i), cases[i].gone) << i;
        EXPECT_EQ(!ambrel::missionObjectState(i).empty(), cases[i].state) << i;
    }
    lists.constructions.clear();
    spawnWatchQueries() = saved;
    itemMgr = nullptr;
}

// Kinds 0-4 are work objects on their shapes: placed, facing and scaled as the entry says, with a
// generator's default work, watched with kind 2; the rock's path runs the entry's length along
// its facing, and in a mission a rock saved at its goal starts there.
TEST_F(PopulationTest, AMapsBridgesSlopesAndHinderRockAreWorkObjectsOnTheirShapes) {
    workObjectMgr = newOnGameHeap<WorkObjectMgr>();
    const struct {
        int kind;
        int shape;
        int objectKind;
        float x, z, face, y, push;
        int work;
    } cases[] = {
        {0, 0, 0, 10.0f, 20.0f, 0.5f, 0.0f, 300.0f, 1},
        {1, 4, 0, -30.0f, 5.0f, -1.0f, 12.0f, 300.0f, 2},
        {2, 1, 0, 40.0f, -60.0f, 2.0f, 0.0f, 300.0f, 4},
        {3, 2, 0, 0.0f, 0.0f, 3.0f, 7.0f, 300.0f, 9},
        {4, 3, WorkObject::kMovingStone, 100.0f, 50.0f, 1.5707964f, 0.0f, 250.0f, 2},
    };
    ambrel::MapDef& map = ambrel::currentMapDef();
    for (const auto& c : cases) {
        ambrel::MapDef::Construction entry;
        entry.kind = c.kind;
        entry.x = c.x;
        entry.z = c.z;
        entry.face = c.face;
        entry.y = c.y;
        entry.push = c.push;
        entry.work = c.work;
        entry.reaction.kind = kSpawnPellet;
        map.constructions.push_back(entry);
    }
    {
        ambrel::test::StdoutCapture quiet;
        createMapObjects(nullptr);
    }
    constexpr std::size_t kCases = std::size(cases);
    ASSERT_EQ(missionLists().constructions.size(), kCases);
    ASSERT_EQ(spawnWatches().size(), kCases);
    for (std::size_t i = 0; i < kCases; ++i) {
        const auto& c = cases[i];
        auto* object = dynamic_cast<WorkObject*>(missionLists().constructions[i].object);
        ASSERT_NE(object, nullptr) << c.kind;
        EXPECT_EQ(object->kind, c.objectKind) << c.kind;
        EXPECT_EQ(object->shapeIndex, c.shape) << c.kind;
        EXPECT_EQ(object->position.x, c.x) << c.kind;
        EXPECT_EQ(object->position.y, c.y) << c.kind;
        EXPECT_EQ(object->position.z, c.z) << c.kind;
        EXPECT_NEAR(object->faceDirection, c.face, 1e-5f) << c.kind;
        EXPECT_EQ(object->scale.x, static_cast<float>(c.work)) << c.kind;
        EXPECT_EQ(object->scale.z, static_cast<float>(c.work)) << c.kind;
        EXPECT_EQ(object->maxHealth, GenObjectWorkObject::defaultHealth()) << c.kind;
        EXPECT_EQ(spawnWatches()[i].object, object) << c.kind;
        EXPECT_EQ(spawnWatches()[i].kind, kWatchWorkObject) << c.kind;
    }
    auto* rock = static_cast<HinderRock*>(missionLists().constructions[4].object);
    EXPECT_NEAR(rock->goal.x, 350.0f, 1e-3f);
    EXPECT_NEAR(rock->goal.z, 50.0f, 1e-3f);
    EXPECT_EQ(rock->pushersNeeded, GenObjectWorkObject::kDefaultPushers);
    EXPECT_EQ(rock->speedFactor, GenObjectWorkObject::kDefaultSpeed);
    EXPECT_EQ(rock->state, HinderRock::kWaiting);

    // In a mission the rock takes its saved state: it was pushed to its goal.
    const std::vector<ambrel::MapDef::Construction> entries = map.constructions;
    ambrel::MapDef mission;
    playMission(mission);
    ambrel::currentMapDef().constructions = entries;
    ambrel::currentMissionState.objects.assign(kCases, 0);
    ambrel::currentMissionState.objectStates.assign(kCases, std::string{});
    ambrel::currentMissionState.objectStates[4] = "02";
    spawnWatches().clear();
    {
        ambrel::test::StdoutCapture quiet;
        ambrel::test::StderrCapture log;
        createMapObjects(nullptr);
    }
    ASSERT_EQ(missionLists().constructions.size(), kCases);
    rock = static_cast<HinderRock*>(missionLists().constructions[4].object);
    EXPECT_EQ(rock->state, HinderRock::kAtGoal);
    EXPECT_NEAR(rock->position.x, 350.0f, 1e-3f);
    EXPECT_NEAR(rock->position.z, 50.0f, 1e-3f);
    missionLists().constructions.clear();
    workObjectMgr = nullptr;
}

}  // namespace
