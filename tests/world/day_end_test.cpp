// The day end: which free Budlets outlive the night, the clean-up's removal and day records, and
// the challenge table's insertion.
#include "game/world/core/day_end.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/audio/se_system.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/map_def.h"
#include "game/custom/mission_day_rules.h"
#include "game/custom/mission_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/cache_snapshot.h"
#include "game/world/core/game_core_hooks.h"
#include "game/world/core/game_core_section.h"
#include "game/world/core/game_stat.h"
#include "game/world/core/mission_rules.h"
#include "game/world/core/stage_init.h"
#include "game/world/core/state_hex.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/mode_state.h"
#include "game/world/flow/stage_info.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "game/world/items/item_mgr.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/object_mgr.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;

TEST(NightShelter, AFreeBudletSurvivesWithinTheSafeRadiusByTheQuickDistance) {
    const Vector3f onion{0.0f, 0.0f, 0.0f};
    const Vector3f ship{1000.0f, 0.0f, 0.0f};
    NightShelters shelters;
    shelters.onions[1] = &onion;
    shelters.shipGoal = &ship;
    struct Case {
        float x, z;
        Shelter expected;
    };
    const Case cases[] = {
        {200.0f, 0.0f, Shelter::Onion},    // exactly at the radius
        {200.5f, 0.0f, Shelter::None},     // just beyond it
        {0.0f, -200.0f, Shelter::Onion},   // any direction
        {160.0f, 160.0f, Shelter::None},   // 240 by the quick measure, though 226 straight
        {100.0f, 100.0f, Shelter::Onion},  // 150
        {800.0f, 0.0f, Shelter::Ship},     // the ship's goal point shelters too
        {1200.0f, 0.0f, Shelter::Ship},    // at the radius on the far side
        {1200.1f, 0.0f, Shelter::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        EXPECT_EQ(nightShelter(c.x, c.z, shelters, BudlMgr::kDefaultSafeRadius), c.expected);
    }
    EXPECT_EQ(nightShelter(0.0f, 0.0f, NightShelters{}, BudlMgr::kDefaultSafeRadius), Shelter::None);
}

TEST(ChallengeTopScores, InsertsBelowEqualScoresAndDropsTheFifth) {
    struct Case {
        std::uint32_t score;
        int place;
        std::int32_t table[5];
    };
    const Case cases[] = {
        {100, -1, {500, 400, 300, 200, 100}},  // equal to the lowest: not in the table
        {99, -1, {500, 400, 300, 200, 100}},  {600, 0, {600, 500, 400, 300, 200}},  // above all: the old fifth is lost
        {300, 3, {500, 400, 300, 300, 200}},                                        // below the equal score
        {101, 4, {500, 400, 300, 200, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        std::int32_t table[5] = {500, 400, 300, 200, 100};
        EXPECT_EQ(insertTopScore(table, c.score), c.place);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(table[i], c.table[i]) << i;
    }
}

class DayEndTest : public testing::Test {
protected:
    void SetUp() override {
        system_.emplace();
        // Only this test's day: nothing an earlier test in the process left published is read.
        naviMgr = nullptr;
        itemMgr = nullptr;
        pelletMgr = nullptr;
        seSystem = nullptr;
        dayTekiMgr = dayBossMgr = nullptr;
        GameCoreSection::current = nullptr;
        GeneratorCache::instance = nullptr;
        // Kept aside and put back: the instance an earlier day made has no other owner.
        savedConstants_ = AIConstant::instance;
        AIConstant::instance = nullptr;
        gameflow().rumbleMgr = nullptr;
        GamePrefs::rumbleMgr = nullptr;
        globalGeneratorList() = nullptr;
        budlMgr = new BudlMgr(nullptr, 8);
        player_.initGame();
        player_.tutorialMode = 0;
        playerState = &player_;
        stage_.courseId = 0;
        stage_.index = 2;
        stageList().current = &stage_;
        gameflow().challengeMode = 0;
        GameStat::clearDay();
        savedHooks_ = gameCoreHooks();
        gameCoreHooks().noDayAdvance = nullptr;
    }
    void TearDown() override {
        delete budlMgr;
        budlMgr = nullptr;
        playerState = nullptr;
        stageList().current = nullptr;
        gameflow().day = 0;
        GameStat::clearDay();
        gameCoreHooks() = savedHooks_;
        AIConstant::instance = savedConstants_;
        system_.reset();
    }

    Budl& born(int mode, int state, float x, int colour = 0) {
        auto* budl = static_cast<Budl*>(budlMgr->birth());
        budl->health = 10.0f;
        budl->mode = mode;
        budl->stateId = state;
        budl->colour = colour;
        budl->position = Vector3f{x, 0.0f, 0.0f};
        return *budl;
    }
    int living() const { return budlMgr->getSize(); }

    std::string cleanup(int day) {
        gameflow().day = day;
        t::StdoutCapture out;
        t::StderrCapture err;
        GameCoreSection core{GameCoreSection::Unbuilt{}, nullptr, nullptr, camera_};
        gsys->debugPrint = 1;  // the module prints are read here
        core.cleanupDayEnd();
        gsys->debugPrint = 0;
        return out.take() + err.take();
    }

    std::optional<t::ScopedTestSystem> system_;
    AIConstant* savedConstants_ = nullptr;
    PlayerState player_;
    StageInfo stage_;
    Camera camera_;
    GameCoreHooks savedHooks_;
};

// With no Onion or ship in the stage, the free Budlets are lost to the night and counted by
// colour; those in formation stay unless they are dying; the day's record is written.
TEST_F(DayEndTest, TheNightTakesTheFreeBudletsAndTheDayIsRecorded) {
    born(BudlMode::kFree, BudlStateId::kNormal, 0.0f, 1);
    born(BudlMode::kFree, BudlStateId::kNormal, 50.0f, 2);
    born(BudlMode::kFormation, BudlStateId::kNormal, 10.0f);
    born(BudlMode::kFormation, BudlStateId::kFired, 20.0f);
    born(BudlMode::kFree, BudlStateId::kLookAt, 30.0f);
    born(BudlMode::kIntoOnion, BudlStateId::kNormal, 40.0f);
    player_.partsCollected = 4;
    player_.shipLevel = 1;
    cleanup(3);
    EXPECT_EQ(living(), 3);  // the formation one, the one looking on, the one going in
    EXPECT_EQ(GameStat::victim.values[1], 1);
    EXPECT_EQ(GameStat::victim.values[2], 1);
    EXPECT_EQ(GameStat::victim.values[0], 1);  // the fired one in formation
    EXPECT_EQ(player_.resultFlags.state(23), ResultFlags::kOn);
    EXPECT_EQ(player_.partTables[2], 4);
    EXPECT_EQ(player_.partTables[2 + 30], 12 - 4);  // level 1's target
    EXPECT_EQ(player_.dayEnded, 1);
    EXPECT_EQ(player_.plucked, 3);
}

// On day 30 or with all parts nobody is taken by the night; a day outside 1..30 writes no record.
TEST_F(DayEndTest, TheLastDaysKeepTheBudletsAndABadDayWritesNoRecord) {
    born(BudlMode::kFree, BudlStateId::kNormal, 0.0f);
    cleanup(30);
    EXPECT_EQ(living(), 1);
    EXPECT_EQ(player_.partTables[29], 0);

    const std::string printed = cleanup(31);
    EXPECT_NE(printed.find("[PC Port] day 31 is outside 1..30; the day's records are not written\n"), std::string::npos)
        << printed;
    EXPECT_EQ(living(), 1);
}

// The purge removes the dying and the mushroom forms at once.
TEST_F(DayEndTest, ThePurgeRemovesWhatCannotLiveOn) {
    born(BudlMode::kFormation, BudlStateId::kDrown, 0.0f);
    born(BudlMode::kFormation, BudlStateId::kNormal, 0.0f).mushroomForm = 1;
    born(BudlMode::kFormation, BudlStateId::kNormal, 0.0f).health = 0.0f;
    born(BudlMode::kFormation, BudlStateId::kNormal, 0.0f);
    purgeBudletsAtDayEnd();
    EXPECT_EQ(living(), 1);
}

// The sprouts in the ground at the day end go into the stage's buried records while they have room
// and leave play; the next stage start brings each recorded one back where it was, with its colour
// and flower stage.
TEST_F(DayEndTest, BuriedSproutsOutliveTheNight) {
    ItemMgr items;
    itemMgr = &items;
    stage_.buriedBudls.init(1);
    const auto sprout = [&](float x, int state) -> ItemCreature& {
        ItemCreature& item = *items.birth(ItemMgr::kSprout);
        item.position = Vector3f{x, 4.0f, 7.0f};
        item.colour = 2;
        item.flowerStage = 1;
        item.aiState = state;
        return item;
    };
    sprout(10.0f, ItemCreature::kSproutState);
    sprout(20.0f, ItemCreature::kSproutState);  // no record left for this one
    sprout(30.0f, 12);                          // a state that is not kept: stays in play
    const std::string printed = cleanup(3);
    EXPECT_NE(printed.find("no free inf for BudlHead ***\n"), std::string::npos) << printed;
    ASSERT_EQ(stage_.buriedBudls.getActiveCount(), 1);
    const auto& record = *static_cast<BBudlInf*>(stage_.buriedBudls.activeList.child);
    EXPECT_EQ(record.pos.x, 10.0f);
    EXPECT_EQ(record.colour, 2);
    EXPECT_EQ(record.stage, 1);
    ASSERT_EQ(items.getSize(), 1);

    restoreBuriedSprouts(stage_.buriedBudls, nullptr);
    EXPECT_EQ(stage_.buriedBudls.getActiveCount(), 0);
    EXPECT_EQ(stage_.buriedBudls.getFreeCount(), 1);
    ASSERT_EQ(items.getSize(), 2);
    const ItemCreature* back = nullptr;
    for (int i = items.getFirst(); !items.isDone(i); i = items.getNext(i)) {
        auto* item = static_cast<ItemCreature*>(items.getObject(i));
        if (item->position.x == 10.0f) back = item;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->position.z, 7.0f);
    EXPECT_EQ(back->colour, 2);
    EXPECT_EQ(back->flowerStage, 1);
    EXPECT_EQ(back->aiState, ItemCreature::kSproutState);
    itemMgr = nullptr;
}

// Generators as a stage's files make them, with the test creature kind; the factory tables, the
// cache and the day's list head are made for the test and dropped after it.
class CacheDayEndTest : public DayEndTest {
protected:
    void SetUp() override {
        DayEndTest::SetUp();
        newOnGameHeap<GeneratorMgr>();  // the factory tables
        GenObjectFactory::factory->registerMember(t::GenObjectSaved::factoryMember());
        GeneratorCache::instance = &cache_;
        globalGeneratorList() = newOnGameHeap<Generator>();
    }
    void TearDown() override {
        GeneratorCache::instance = nullptr;
        globalGeneratorList() = nullptr;
        t::GenObjectSaved::made().clear();
        forgetGenFactories();
        DayEndTest::TearDown();
    }
    static void oneShot(float x, std::uint32_t flags, int word) {
        auto* g = newOnGameHeap<Generator>();
        g->generatorFlags = flags;
        g->position = {x, 0.0f, 5.0f};
        g->genObject = t::GenObjectSaved::create();
        g->genArea = GenAreaPoint::create();
        g->genType = GenTypeAtOnce::create();
        addToGlobalGeneratorList(*g);
        g->initialise();
        static_cast<t::SavedCreature*>(g->lastBorn)->word = word;
    }
    // The generators a new visit restores from `cache`.
    static std::vector<Generator*> restore(GeneratorCache& cache) {
        globalGeneratorList() = newOnGameHeap<Generator>();
        t::GenObjectSaved::made().clear();
        std::vector<Generator*> list;
        if (!cache.preload(0)) return list;
        for (CoreNode* n = globalGeneratorList()->child; n != nullptr; n = n->next) {
            list.push_back(static_cast<Generator*>(n));
        }
        return list;
    }
    GeneratorCache cache_;
};

// The day end writes the stage's one-shot generators and their creatures into the cache, so the
// next visit restores them instead of reading its one-shot file again; that visit's day end writes
// them again for the visit after.
TEST_F(CacheDayEndTest, AStageVisitedTwiceKeepsItsOneShotGenerators) {
    // The first visit: two one-shot generators, one keeping its creature, and one that is not saved.
    oneShot(10.0f, Generator::kSaveToCache | Generator::kSaveCreature, 41);
    oneShot(20.0f, Generator::kSaveToCache, 0);
    oneShot(30.0f, 0, 0);
    std::string printed = cleanup(2);
    EXPECT_NE(printed.find("SAVED 2 GENERATORS"), std::string::npos) << printed;
    EXPECT_NE(printed.find("SAVED 1 CREATURES"), std::string::npos) << printed;

    for (int visit = 2; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        const std::vector<Generator*> back = restore(cache_);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_FLOAT_EQ(back[0]->position.x, 10.0f);
        EXPECT_FLOAT_EQ(back[1]->position.x, 20.0f);
        cache_.loadCreatures(0);
        ASSERT_EQ(t::GenObjectSaved::made().size(), 1u);
        EXPECT_EQ(t::GenObjectSaved::made()[0]->word, 41);
        printed = cleanup(visit + 1);
        EXPECT_NE(printed.find("SAVED 2 GENERATORS"), std::string::npos) << printed;
    }
}

// From the mission's end hour on, the mission's cache image holds the zone's marked generators,
// and the story's cache is as it was.
TEST_F(CacheDayEndTest, TheMissionsCacheImageHoldsItsGenerators) {
    oneShot(10.0f, Generator::kSaveToCache | Generator::kSaveCreature, 7);
    oneShot(30.0f, 0, 0);
    // The story's cache holds another course.
    cache_.beginSave(1);
    cache_.saveMarkedGenerators();
    cache_.endSave();
    const std::uint32_t storyBytes = cache_.findAlive(1)->totalSize;
    ambrel::setMissionGeneratorCache("");
    GameFlow& flow = gameflow();
    flow.timeOfDay = 24.0f;  // past any end hour
    {
        t::StdoutCapture quiet;
        updateMissionRules(nullptr);
    }
    flow.timeOfDay = 0.0f;
    ASSERT_EQ(cache_.aliveCount(), 1) << "the story's cache is as it was";
    ASSERT_NE(cache_.findAlive(1), nullptr);
    EXPECT_EQ(cache_.findAlive(1)->totalSize, storyBytes);
    std::vector<std::uint8_t> image = decodeCacheImageHex(ambrel::missionGeneratorCache());
    ambrel::setMissionGeneratorCache("");
    GeneratorCache mission;
    ASSERT_TRUE(restoreGeneratorCache(mission, image));
    const std::vector<Generator*> back = restore(mission);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_FLOAT_EQ(back[0]->position.x, 10.0f);
    mission.loadCreatures(0);
    ASSERT_EQ(t::GenObjectSaved::made().size(), 1u);
    EXPECT_EQ(t::GenObjectSaved::made()[0]->word, 7);
}

// A no-losses mission fails on the frame a Budlet dies, even when the day gained more than it
// lost; an Onion's sprout, born and counted in the total at once, fails nothing.
TEST_F(DayEndTest, ANoLossesMissionFailsWhenABudletDiesNotWhenOneSprouts) {
    ItemMgr items;
    itemMgr = &items;
    ambrel::MapDef mission;  // survived, so only the losing rules can end it
    ambrel::missionMapDef = &mission;
    ambrel::missionMapState = ambrel::kMissionLoaded;
    ambrel::setMissionActive(true);
    ambrel::missionModifiers.noLosses = true;
    ambrel::beginMissionDayRules();
    gameflow().timeOfDay = 0.0f;
    t::StderrCapture log;
    const auto frame = [] {
        t::StdoutCapture quiet;
        updateMissionRules(nullptr);
        return ambrel::missionEnded();
    };
    born(BudlMode::kFormation, BudlStateId::kNormal, 0.0f);
    born(BudlMode::kFormation, BudlStateId::kNormal, 10.0f);
    EXPECT_FALSE(frame());
    items.birth(ItemMgr::kSprout)->colour = 0;  // a sprout flung out of the blue Onion
    ++GameStat::born.values[0];
    EXPECT_FALSE(frame());
    Budl& doomed = born(BudlMode::kFormation, BudlStateId::kNormal, 30.0f);
    ++GameStat::born.values[0];
    EXPECT_FALSE(frame());
    doomed.kill(false);
    EXPECT_TRUE(frame());
    EXPECT_EQ(ambrel::missionOutcome().failReason, ambrel::kFailBudletLost);
    itemMgr = nullptr;

    ambrel::missionModifiers = ambrel::MissionMods{};
    ambrel::missionOutcome() = ambrel::MissionOutcome{};
    ambrel::setMissionActive(false);
    ambrel::missionMapState = ambrel::kMissionToLoad;
    ambrel::missionMapDef = nullptr;
}

// From the mission's end hour on, a Budlet out of formation within 250 units of an Onion or the ship
// counts as safe; one farther off is a stray.
TEST_F(DayEndTest, AMissionsBudletsNearAnOnionAreSafeAtTheEndHour) {
    ItemMgr items;
    itemMgr = &items;
    items.birth(ItemMgr::kGoal)->position = Vector3f{0.0f, 0.0f, 0.0f};
    ambrel::MapDef mission;
    ambrel::missionMapDef = &mission;
    ambrel::missionMapState = ambrel::kMissionLoaded;
    ambrel::setMissionActive(true);
    ambrel::beginMissionDayRules();
    born(BudlMode::kFree, BudlStateId::kNormal, 200.0f);       // near the Onion
    born(BudlMode::kFree, BudlStateId::kNormal, 300.0f);       // out of reach
    born(BudlMode::kFormation, BudlStateId::kNormal, 900.0f);  // with its captain
    gameflow().timeOfDay = 24.0f;                              // past any end hour
    {
        t::StdoutCapture quiet;
        t::StderrCapture log;
        updateMissionRules(nullptr);
    }
    gameflow().timeOfDay = 0.0f;
    EXPECT_EQ(ambrel::missionOutcome().stats.lostAtSunset, 1);
    EXPECT_EQ(ambrel::missionOutcome().stats.safe[2], 2) << "the blue Budlets kept";
    itemMgr = nullptr;

    ambrel::missionOutcome() = ambrel::MissionOutcome{};
    ambrel::setMissionActive(false);
    ambrel::missionMapState = ambrel::kMissionToLoad;
    ambrel::missionMapDef = nullptr;
}

// A stage above the story courses saves nothing outside challenge mode; its enemy managers are
// still no longer published (the night scenes reset the heap they live on).
TEST_F(DayEndTest, StagesBeyondTheStoryCoursesAreNotSaved) {
    stage_.courseId = 5;
    ObjectMgr* const savedTeki = dayTekiMgr;
    ObjectMgr* const savedBoss = dayBossMgr;
    MonoObjectMgr enemies;
    dayTekiMgr = dayBossMgr = &enemies;
    const std::string printed = cleanup(2);
    EXPECT_NE(printed.find("** SKIP CLEANUPDAYEND\n"), std::string::npos);
    EXPECT_EQ(printed.find("STEP (1)"), std::string::npos);
    EXPECT_EQ(dayTekiMgr, nullptr);
    EXPECT_EQ(dayBossMgr, nullptr);
    dayTekiMgr = savedTeki;
    dayBossMgr = savedBoss;
}

int gPausedKinds = 0;

// A cut scene's start sets the Budl manager's update and refresh masks from its flags, gives the
// pellets their movie state and switches the enemy kinds off.
TEST_F(DayEndTest, ACutScenesStartSetsTheManagersMovieStates) {
    PelletMgr pellets;
    pelletMgr = &pellets;
    gameCoreHooks().pauseEnemyKinds = [] { ++gPausedKinds; };
    struct Case {
        int flags;
        std::uint32_t masks;
    };
    const Case cases[] = {
        {0, 0},
        {1 << 12 | 1 << 11, 0x10001},                     // free Budls updated and drawn
        {1 << 14 | 1 << 16 | 1 << 21, 2 | 4 | 8},         // updated only
        {1 << 11 | 1 << 13 | 1 << 15 | 1 << 3, 0x70000},  // drawn only; a light bit is no mask
        {1 << 11 | 1 << 12 | 1 << 13 | 1 << 14 | 1 << 15 | 1 << 16, BudlMgr::kResumeFlags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        budlMgr->updateFlags = BudlMgr::kResumeFlags | 8;
        pellets.updateFlags = PelletMgr::kResumeFlags;
        gPausedKinds = 0;
        GameCoreSection core{GameCoreSection::Unbuilt{}, nullptr, nullptr, camera_};
        t::StdoutCapture quiet;
        core.startMovie(c.flags, false);
        EXPECT_EQ(budlMgr->updateFlags, c.masks);
        EXPECT_EQ(pellets.updateFlags, PelletMgr::kMovieFlags);
        EXPECT_EQ(gPausedKinds, 1);
    }
    pelletMgr = nullptr;
}

}  // namespace
