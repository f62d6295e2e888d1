// What the game asks of a mission map while it is played: the objective's total and progress,
// the ship level, whether an enemy comes back today, the day's starting Budlet and Onions, the
// map's hours and music, and the arrivals and deaths the game reports back.
#include "game/custom/mission_play.h"

#include <gtest/gtest.h>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_state.h"

namespace ambrel {
namespace {

// Queries about a mission read the map together with global progress, so the fixture fills both
// directly, with no files. Tests change `map`, call load() and then set the progress they need.
class MissionPlayTest : public ::testing::Test {
protected:
    void SetUp() override { load(); }
    // The pointer must not outlive `map`. The loaded campaign, the start request and the player
    // count are not reset here; tests that change those put them back themselves.
    void TearDown() override {
        missionMapDef = nullptr;
        missionMapState = kMissionToLoad;
        campaignZoneFlag = false;
        currentMissionState = MissionState{};
        missionTickCounts = MissionTickCounts{};
        setMissionActive(false);
    }
    // The map counts as loaded with its progress cleared to day 1.
    void load() {
        missionMapDef = &map;
        missionMapState = kMissionLoaded;
        MissionState& s = currentMissionState;
        s = MissionState{};
        // The progress lists get their sizes from the map. SetUp() has loaded an empty map, so a
        // test that fills these lists must call load() again before it indexes or records
        // anything.
        s.parts.assign(map.storyParts.size(), 0);
        s.pellets.assign(map.pellets.size(), 0);
        s.objects.assign(map.constructions.size(), 0);
        s.objectStates.assign(map.constructions.size(), "");
        s.triggers.assign(map.triggers.size(), 0);
        s.triggerCounts.assign(map.triggers.size(), 0);
        s.enemyDeathDays.assign(map.enemies.size(), 0);
    }
    // A negative `boss` makes an ordinary enemy; otherwise it is a boss and has no enemy type.
    // `respawn` is a number of days, with 0 for always, -2 for never and -1 for the automatic
    // rule; a day of 0 leaves that side of the range open.
    static MapDef::Enemy enemy(std::int32_t boss, std::int32_t respawn, std::int32_t from = 0, std::int32_t until = 0) {
        MapDef::Enemy e;
        e.bossType = boss;
        e.enemyType = boss < 0 ? 3 : -1;
        e.respawn = respawn;
        e.fromDay = from;
        e.untilDay = until;
        return e;
    }
    MapDef map;
};

constexpr std::uint32_t kPartA = 0x75303161;  // four-character ids
constexpr std::uint32_t kPartB = 0x75303162;

TEST_F(MissionPlayTest, PartsObjectiveCountsTheFirstUnmarkedPartOfEachArrival) {
    map.objective = kObjectiveParts;
    // Two parts share each id, so an arrival has to pick one: the first that is not yet marked.
    map.storyParts = {{0, 0, kPartA}, {0, 0, kPartA}, {0, 0, kPartB}, {0, 0, kPartB}};
    load();
    // Arrivals count only during mission play, which load() does not switch on.
    setMissionActive(true);
    EXPECT_EQ(missionObjectiveTotal(), 4);
    // The expected lists build on each other: the first arrival marks part 0 and the second part
    // 1. A third of the same id and an unknown id change nothing.
    const std::pair<std::uint32_t, std::vector<std::uint8_t>> arrivals[] = {
        {kPartA, {1, 0, 0, 0}},
        {kPartA, {1, 1, 0, 0}},
        {kPartA, {1, 1, 0, 0}},  // no third part of that id
        {0x12345678, {1, 1, 0, 0}},
    };
    for (const auto& [id, parts] : arrivals) {
        recordMissionPart(id);
        EXPECT_EQ(currentMissionState.parts, parts) << id;
    }
    EXPECT_EQ(missionObjectiveDone(), 2);
    EXPECT_TRUE(missionPartCollected(1));
    EXPECT_FALSE(missionPartCollected(2));
    // Indexes outside the list, here -1 and 4 for a list of four, count as not collected.
    EXPECT_FALSE(missionPartCollected(-1));
    EXPECT_FALSE(missionPartCollected(4));
    // With a target the total is 3 although the map has 4 parts; without one it is the number of
    // parts.
    map.target = 3;
    EXPECT_EQ(missionObjectiveTotal(), 3) << "a given target wins";

    setMissionActive(false);
    recordMissionPart(kPartB);
    EXPECT_FALSE(missionPartCollected(2)) << "nothing is recorded outside mission play";
}

TEST_F(MissionPlayTest, ShipLevelFollowsThePartsCollected) {
    // The level grows from 0 to 5 with the share collected, rounded down: 3 of 10 is 1.5 and gives
    // 1, 1 of 2 is 2.5 and gives 2. A map without parts stays at 0.
    const std::tuple<int, int, int> cases[] = {{3, 10, 1}, {10, 10, 5}, {0, 0, 0}, {1, 2, 2}};
    for (const auto& [have, total, level] : cases) {
        map.storyParts.assign(static_cast<std::size_t>(total), MapDef::Part{});
        // Loading again sizes `parts` for this row; the loop below would otherwise write past its
        // end.
        load();
        for (int i = 0; i < have; ++i) currentMissionState.parts[static_cast<std::size_t>(i)] = 1;
        EXPECT_EQ(missionShipLevel(), level) << have << " of " << total;
    }
}

TEST_F(MissionPlayTest, BossObjectiveCountsTheBossesNoLongerAlive) {
    map.objective = kObjectiveBosses;
    // The ordinary enemy in the middle is left out of the total, which is 2 for three enemies.
    map.enemies = {enemy(0, -1), enemy(-1, -1), enemy(2, -1)};
    load();
    EXPECT_EQ(missionObjectiveTotal(), 2);
    // One boss defeated on day 1 with respawn "auto": on day 2 it is not placed.
    recordMissionEnemyDeath(0);
    // With the automatic rule a defeated boss stays away, unlike an ordinary enemy, which returns
    // the next day.
    currentMissionState.day = 2;
    EXPECT_FALSE(missionEnemyPlacedToday(0));
    EXPECT_TRUE(missionEnemyPlacedToday(2));
    // Progress is the total minus the bosses alive now, 2 - 1 = 1, so a boss missing from today's
    // map still counts as defeated.
    missionTickCounts.bossesAlive = 1;
    EXPECT_EQ(missionObjectiveDone(), 1);
}

TEST_F(MissionPlayTest, AnEnemyComesBackByItsDaysAndRespawnRule) {
    // Each index has one rule: 0 only on days 3 to 5, 1 back after two days, 2 never, 3 always, 4
    // automatic. The checks below use these numbers.
    map.enemies = {enemy(-1, -1, 3, 5), enemy(-1, 2), enemy(-1, -2), enemy(-1, 0), enemy(-1, -1)};
    load();
    std::vector<int> placedOn;
    // Both ends of the range belong to it, so the enemy is there on day 3 and on day 5.
    for (int day = 1; day <= 7; ++day) {
        currentMissionState.day = day;
        if (missionEnemyPlacedToday(0)) placedOn.push_back(day);
    }
    EXPECT_EQ(placedOn, (std::vector<int>{3, 4, 5}));

    // Respawn 2, defeated on day 4: away on day 5, back on day 6 with its death day cleared.
    currentMissionState.day = 4;
    for (int i = 1; i < 5; ++i) recordMissionEnemyDeath(i);
    currentMissionState.day = 5;
    // If this replaced the first death day, the enemy would be due on day 7 and the check on day 6
    // would fail.
    recordMissionEnemyDeath(1);
    EXPECT_EQ(currentMissionState.enemyDeathDays[1], 4) << "a second death keeps the first day";
    EXPECT_FALSE(missionEnemyPlacedToday(1));
    EXPECT_FALSE(missionEnemyPlacedToday(2)) << "never";
    EXPECT_TRUE(missionEnemyPlacedToday(3)) << "always";
    EXPECT_TRUE(missionEnemyPlacedToday(4)) << "an ordinary enemy comes back every day";
    // Asking has a side effect: an enemy that is due back has its death day cleared by the query
    // itself. The value is therefore checked after the query and not before.
    EXPECT_EQ(currentMissionState.enemyDeathDays[3], 0);
    currentMissionState.day = 6;
    // Two days have passed, 6 - 4, which is exactly its respawn; on day 5 it was only one.
    EXPECT_TRUE(missionEnemyPlacedToday(1));
    EXPECT_EQ(currentMissionState.enemyDeathDays[1], 0);

    currentMissionState.day = 0;
    recordMissionEnemyDeath(2);
    EXPECT_EQ(currentMissionState.enemyDeathDays[2], 4) << "already dead";
    // A death day of 0 means alive. That is why a death on day 0 is stored as day 1: kept as 0 it
    // would not count as a death.
    currentMissionState.enemyDeathDays[2] = 0;
    recordMissionEnemyDeath(2);
    EXPECT_EQ(currentMissionState.enemyDeathDays[2], 1) << "a day read as 0 records day 1";
    // An index outside the list does not hold an enemy back: -1 and 5 both answer that it is
    // placed.
    EXPECT_TRUE(missionEnemyPlacedToday(-1));
    EXPECT_TRUE(missionEnemyPlacedToday(5));
}

TEST_F(MissionPlayTest, WavesAndBudletObjectives) {
    map.objective = kObjectiveWaves;
    map.target = 4;
    map.triggers.resize(3);
    map.triggers[0].wave = true;
    map.triggers[2].wave = true;
    load();
    // Only triggers 0 and 2 are waves, so 1 + 2 = 3 waves have come and the 7 of the other trigger
    // is ignored. While a wave enemy lives the latest wave is not beaten, which leaves 2.
    currentMissionState.triggerCounts = {1, 7, 2};
    missionTickCounts.waveEnemiesAlive = 1;
    EXPECT_EQ(missionObjectiveTotal(), 4);
    EXPECT_EQ(missionObjectiveDone(), 2);
    missionTickCounts.waveEnemiesAlive = 0;
    EXPECT_EQ(missionObjectiveDone(), 3);

    map.objective = kObjectiveBudlet;
    // This objective follows the present count, so its progress can also go down.
    missionTickCounts.budlet = 17;
    EXPECT_EQ(missionObjectiveDone(), 17);
    map.objective = kObjectiveSurvive;
    // Surviving has nothing to count, so both numbers are 0 and a 0 of 0 must not be read as
    // completed.
    EXPECT_EQ(missionObjectiveTotal(), 0);
    EXPECT_EQ(missionObjectiveDone(), 0);
}

TEST_F(MissionPlayTest, StartingBudletAndOnionsOfTheDay) {
    map.startBudlet = {4, 5, 6};
    map.storyOnions = {{10, 20, 1, true}, {30, 40, 0, false}};
    load();
    // The map's three counts are by colour; 3 and the negative colours are outside them and give
    // 0.
    const std::pair<int, int> firstDay[] = {{0, 4}, {1, 5}, {2, 6}, {3, 0}, {-1, 0}, {-3, 0}};
    for (const auto& [colour, budlet] : firstDay) EXPECT_EQ(missionStartBudlet(colour), budlet) << colour;
    std::vector<MissionOnion> onions = missionOnions();
    ASSERT_EQ(onions.size(), 2u);
    EXPECT_EQ(onions[0].colour, 1);
    EXPECT_EQ(onions[0].x, 10.0f);
    EXPECT_TRUE(onions[0].buried);
    EXPECT_EQ(onions[0].stored[0], 0);

    currentMissionState.day = 2;
    // The stages lie in one list, three for each colour, so index 3 is colour 1, stage 0. It comes
    // back below as `stored[0]` of the Onion of colour 1.
    currentMissionState.onionStages[3] = 7;  // red leaf
    currentMissionState.onionFound[1] = 1;
    // The starting Budlet belong to the first day; from then on they come from what the Onions
    // keep.
    for (int colour = 0; colour < 3; ++colour) EXPECT_EQ(missionStartBudlet(colour), 0) << colour;
    onions = missionOnions();
    EXPECT_EQ(onions[0].stored[0], 7);
    EXPECT_FALSE(onions[0].buried) << "found on an earlier day";
}

TEST_F(MissionPlayTest, MapSettingsAndIndexQueriesAnswerDefaultsWithoutALoadedMap) {
    map.music = 2;
    map.startHour = 8.5f;
    map.constructions.resize(2);
    load();
    EXPECT_EQ(customMapMusic(), 2);
    EXPECT_EQ(missionStartHour(7.0f), 8.5f);
    // The caller passes the game's own hour, which comes back unchanged when the map sets none.
    EXPECT_EQ(missionEndHour(19.0f), 19.0f) << "no end hour given";
    setMissionObjectState(1, "0f");
    // The map has two constructions, so indexes 5 and -1 are outside. Writing to them is ignored
    // and reading gives an empty state.
    setMissionObjectState(5, "aa");
    setMissionObjectDone(0);
    setMissionObjectDone(-1);
    EXPECT_EQ(missionObjectState(1), "0f");
    EXPECT_EQ(missionObjectState(5), "");
    EXPECT_TRUE(missionObjectDone(0));
    EXPECT_FALSE(missionObjectDone(1));

    // The map pointer is still set. It is the load state that makes the queries fall back to their
    // defaults.
    missionMapState = kMissionLoadFailed;
    EXPECT_EQ(customMapMusic(), -1);
    EXPECT_EQ(missionStartHour(7.0f), 7.0f);
    EXPECT_EQ(missionStartBudlet(0), 0);
    EXPECT_TRUE(missionOnions().empty());
    EXPECT_EQ(missionShipLevel(), 0);
    EXPECT_EQ(missionObjectiveTotal(), 0);
}

TEST_F(MissionPlayTest, TheCommandLinesMissionIsTakenOnceByTheTitleThenByTheFileSelect) {
    // The fixture does not reset the request, so this test sets it at the start and restores it at
    // the end.
    missionRequest = kMissionStartNone;
    campaignZoneFlag = true;
    requestMissionStart("first/map.json", 2);
    // A second request before the first is taken replaces it, and the map state goes back to
    // unread so that the new path is read.
    requestMissionStart("second/map.json", 2);
    EXPECT_EQ(missionPath, "second/map.json");
    EXPECT_FALSE(campaignZoneFlag);
    EXPECT_EQ(missionMapState, kMissionToLoad);
    EXPECT_EQ(missionPlayers(), 2);
    // The request moves through two takers in a fixed order. The file select gets nothing until
    // the title has taken its turn, and each of them gets it once.
    EXPECT_FALSE(takeMissionBootRequest()) << "the title takes it first";
    EXPECT_TRUE(takeMissionStartRequest());
    EXPECT_FALSE(takeMissionStartRequest());
    EXPECT_TRUE(takeMissionBootRequest());
    EXPECT_FALSE(takeMissionBootRequest());
    EXPECT_EQ(missionRequest, kMissionBootTaken);
    missionRequest = kMissionStartNone;
    missionPath.clear();
    missionPlayerCount = 1;
}

// The zone's own map is given values that differ from the campaign's (music 3, all four parts
// collected), so each answer shows where it came from. The last lines switch the campaign off and
// expect the map's values again.
TEST_F(MissionPlayTest, ACampaignZoneTakesItsMusicShipLevelAndDayFromTheCampaign) {
    map.music = 3;
    map.storyParts.resize(4);
    map.enemies = {enemy(-1, 2)};
    load();
    currentMissionState.parts = {1, 1, 1, 1};
    LoadedCampaign& c = loadedCampaign();
    c.loaded = true;
    c.entry.campaign.zones.resize(2);
    c.entry.campaign.zones[0].id = "shore";
    c.entry.campaign.zones[1].id = "cave";
    c.entry.campaign.startZone = "cave";
    c.entry.partTotal = 10;
    c.slot.parts = {"a", "b", "c"};
    // Set after the map is loaded: the same map and progress are then answered from the campaign's
    // data.
    campaignZoneFlag = true;
    // Rows are the current zone, the music of "shore", the music of "cave" and the expected
    // number. In the last row both zones have music, and the current one wins over the start zone.
    const std::tuple<const char*, const char*, const char*, int> cases[] = {
        {"shore", "forest", "", 1},  // the current zone's
        {"nowhere", "", "cave", 2},  // else the start zone's
        {"shore", "Forest", "", 3},  // compared exactly: the map's own
        {"shore", "last", "forest", 4},
    };
    for (const auto& [current, shoreMusic, caveMusic, area] : cases) {
        c.slot.zone = current;
        c.entry.campaign.zones[0].music = shoreMusic;
        c.entry.campaign.zones[1].music = caveMusic;
        EXPECT_EQ(customMapMusic(), area) << current << " " << shoreMusic;
    }
    EXPECT_EQ(missionShipLevel(), 1) << "3 of the campaign's 10 parts";
    // The campaign's starting Budlet come with its first zone day, not the zone map's.
    c.entry.campaign.startBudlet = {1, 2, 3};
    for (int colour = 0; colour < 3; ++colour) EXPECT_EQ(missionStartBudlet(colour), colour + 1) << colour;
    // The flag in the campaign's slot ends the gift of starting Budlet; the mission state is still
    // on day 1 here.
    c.slot.started = true;
    for (int colour = 0; colour < 3; ++colour) EXPECT_EQ(missionStartBudlet(colour), 0) << colour;
    // The slot's Onions bring the Budlet they keep: red where the map places it, blue (which the map
    // does not place) 180 behind the ship and 130 to its side; yellow, neither owned nor placed, is
    // not there.
    map.storyOnions = {{10, 20, 1, true}};
    // The order is blue, red, yellow, and the stages below follow it: blue keeps 1, 2, 3 and red
    // 4, 5, 6. Yellow's 7, 8, 9 must not turn up anywhere.
    c.slot.onions = {true, true, false};
    c.slot.budletStages = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const std::vector<MissionOnion> onions = missionOnions();
    // The result follows the colours and not the map's list, so blue comes first although only red
    // is placed by the map.
    ASSERT_EQ(onions.size(), 2u);
    EXPECT_EQ(onions[0].colour, 0);
    EXPECT_NEAR(onions[0].x, 130.0f, 0.01f);
    EXPECT_NEAR(onions[0].z, -180.0f, 0.01f);
    EXPECT_EQ(std::vector<std::int32_t>(onions[0].stored, onions[0].stored + 3), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(onions[0].buried);
    EXPECT_EQ(onions[1].colour, 1);
    EXPECT_EQ(onions[1].x, 10.0f);
    EXPECT_EQ(std::vector<std::int32_t>(onions[1].stored, onions[1].stored + 3), (std::vector<std::int32_t>{4, 5, 6}));
    EXPECT_FALSE(onions[1].buried) << "owned, so never buried";
    // The respawn days count the campaign's days.
    c.slot.day = 4;
    // The death is dated with the campaign's day 4, while the mission state still says day 1. On
    // the campaign's day 6 the respawn of 2 is reached.
    recordMissionEnemyDeath(0);
    EXPECT_EQ(currentMissionState.enemyDeathDays[0], 4);
    c.slot.day = 6;
    EXPECT_TRUE(missionEnemyPlacedToday(0));

    campaignZoneFlag = false;
    EXPECT_EQ(customMapMusic(), 3);
    // 4 of the map's own 4 parts give the full level, where the campaign's 3 of 10 gave 1.
    EXPECT_EQ(missionShipLevel(), 5);
    // The fixture leaves the loaded campaign alone, so it is emptied here for the tests that
    // follow.
    loadedCampaign() = LoadedCampaign{};
}

}  // namespace
}  // namespace ambrel
