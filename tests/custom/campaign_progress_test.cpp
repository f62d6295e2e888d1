// The campaign being played: the unlock pass and its locked-zone texts, starting a slot (new game
// or continued, with changed zone maps), the command line's test run with its state text, and the
// day end that moves a zone's day into the slot.
#include <gtest/gtest.h>

#include <functional>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/campaign_request.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/loaded_campaign.h"
#include "game/custom/mission_day_end.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_outcome.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel {
namespace {

// Calls the campaign's functions directly, with entries built in memory or written to a temporary
// folder. Starting a slot or taking the boot request makes a campaign current in the global
// loadedCampaign, and the later steps read and change the slot held there. The day-end tests first
// set up the mission globals as a played zone would leave them, then call endMissionDay and
// compare the slot, the outcome and the log. Since those globals are shared, the fixture puts them
// back after each test.
std::uint32_t code(const char* id) {
    return std::uint32_t(id[0]) << 24 | std::uint32_t(id[1]) << 16 | std::uint32_t(id[2]) << 8 | std::uint32_t(id[3]);
}

class CampaignProgressTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
    }
    void TearDown() override {
        loadedCampaign() = LoadedCampaign{};
        campaignRequest = CampaignRequest{};
        // A test may have installed its own function here, which must not be called by the next
        // one.
        startZoneMission = nullptr;
        // In the day-end tests this points at a member of the fixture, so it must be cleared
        // before the fixture is destroyed.
        missionMapDef = nullptr;
        missionMapState = kMissionToLoad, missionPath.clear(), missionId.clear(), campaignZoneFlag = false;
        missionZoneStateText.clear();
        currentMissionState = MissionState{};
        missionOutcome() = MissionOutcome{};
        setMissionActive(false);
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    // Zones s (the start), x and a; a stays closed.
    static CampaignEntry threeZones(const ZoneUnlock& x) {
        // The rules under test go to zone x at index 1. Zone a comes last and gives the texts a
        // zone name to show.
        CampaignEntry e;
        e.id = "tales";
        CampaignZone s, z, a;
        s.id = "s";
        z.id = "x";
        z.unlock = x;
        a.id = "a";
        // Day 1000 is far beyond the progress these tests make, so index 2 never turns up among
        // the opened zones.
        a.unlock.all = {CampaignUnlockCondition{"day", 1000, "", -1}};
        a.name = "Arroyo";
        e.campaign.zones = {s, z, a};
        e.campaign.startZone = "s";
        // One record for each campaign zone, matched to it by index.
        e.zones.resize(3);
        return e;
    }
    // Zones a (start, parts uf01 uf02), b (parts uf03 uf04 uf05, opened by completing a) and c (no
    // parts, opened by visiting a or from day 9), on disk.
    std::string writeFolder() {
        Campaign c;
        c.name = "Cuentos";
        CampaignZone a, b, z;
        a.id = "a";
        b.id = "b";
        b.unlock.all = {CampaignUnlockCondition{"zone", 1, "a", -1}};
        z.id = "c";
        z.unlock.any = {CampaignUnlockCondition{"visited", 1, "a", -1}, CampaignUnlockCondition{"day", 9, "", -1}};
        c.zones = {a, b, z};
        c.startZone = "a";
        MapDoc first = test::customMissionMapDoc();
        first.story.objective = "parts";
        first.story.parts = {StoryPart{"uf01", 0, 0}, StoryPart{"uf02", 10, 0}};
        // The copy carries the parts objective over, so only the part list has to be replaced.
        MapDoc second = first;
        second.story.parts = {StoryPart{"uf03", 0, 0}, StoryPart{"uf04", 5, 0}, StoryPart{"uf05", 9, 0}};
        const std::string folder = path("tales");
        EXPECT_TRUE(test::writeCampaignFolder(folder, c, {first, second, test::customMissionMapDoc()}));
        return folder;
    }
};

TEST_F(CampaignProgressTest, ZonesOpenByTheirRulesAgainstTheSlotsProgress) {
    const CampaignUnlockCondition visitedA{"visited", 1, "a", -1}, day5{"day", 5, "", -1};
    struct Case {
        const char* name;
        // In the rows below the first inner braces are the all list and the second the any list.
        // An empty list asks for nothing.
        ZoneUnlock rules;
        std::function<void(CampaignSlot&)> progress;
        bool opens;
        // With several any rules only the first is written out, followed by dots: visitedA and
        // day5 give "One of: Visit Arroyo...", while day5 alone gives "One of: From day 5".
        const char* lockedText;
    };
    const auto none = [](CampaignSlot&) {};
    // Medals rank upwards, with 0 for bronze and 1 for silver, so a rule that asks for 1 is not
    // met by a medal of 0.
    const Case cases[] = {
        {"no rules", {}, none, true, ""},
        {"a failing all rule",
         {{CampaignUnlockCondition{"parts", 1, "", -1}}, {}},
         none,
         false,
         "Collect 1 ship parts"},
        {"one any rule holds", {{}, {visitedA, day5}}, [](CampaignSlot& s) { s.zones["a"].visited = true; }, true, ""},
        {"no any rule holds", {{}, {visitedA, day5}}, none, false, "One of: Visit Arroyo..."},
        {"one any rule alone", {{}, {day5}}, none, false, "One of: From day 5"},
        {"visited holds for a completed zone",
         {{visitedA}, {}},
         [](CampaignSlot& s) { s.zones["a"].completed = true; },
         true,
         ""},
        {"zone needs it completed",
         {{CampaignUnlockCondition{"zone", 1, "a", -1}}, {}},
         [](CampaignSlot& s) { s.zones["a"].visited = true; },
         false,
         "Complete Arroyo"},
        {"silver medal",
         {{CampaignUnlockCondition{"medal", 1, "a", -1}}, {}},
         [](CampaignSlot& s) { s.zones["a"].medal = 1; },
         true,
         ""},
        {"bronze is not silver",
         {{CampaignUnlockCondition{"medal", 1, "a", -1}}, {}},
         [](CampaignSlot& s) { s.zones["a"].medal = 0; },
         false,
         "Silver medal in Arroyo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CampaignEntry entry = threeZones(c.rules);
        CampaignSlot slot;
        c.progress(slot);
        const std::vector<int> opened = unlockCampaignZones(entry, slot);
        // Index 0 is the start zone, which opens without any progress; x at index 1 joins it only
        // when its rules hold. The result lists newly opened zones, not all open ones.
        EXPECT_EQ(opened, (c.opens ? std::vector<int>{0, 1} : std::vector<int>{0}));
        EXPECT_EQ(slot.zones.size(), 3u) << "every zone gets an entry";
        EXPECT_EQ(unlockCampaignZones(entry, slot), std::vector<int>{}) << "no zone is opened twice";
        // The two queries below read the current campaign and not the local slot, so the slot is
        // handed over after the unlock pass has changed it.
        makeCampaignCurrent(entry, slot, -1, true);
        EXPECT_EQ(zoneUnlocked(1), c.opens);
        EXPECT_EQ(campaignUnlockText(1, false), c.lockedText);
    }
}

TEST_F(CampaignProgressTest, ANewGameTakesTheFirstZoneWhenTheStartNamesNoneAndOnePlayerWithoutCoop) {
    CampaignEntry entry = threeZones({});
    // No zone has this id, so the start falls back to the first in the list, s.
    entry.campaign.startZone = "gone";
    test::StderrCapture log;
    ASSERT_TRUE(entry.startSlot(2, 2, MissionMods{}));
    const LoadedCampaign& c = loadedCampaign();
    EXPECT_EQ(c.slot.players, 1) << "the campaign is not for two";
    EXPECT_EQ(c.slot.zone, "s");
    EXPECT_TRUE(zoneUnlocked(0));
    EXPECT_EQ(campaignPlayers(), 1);
    // Slots are counted from 0 in the code and from 1 in file names: index 2 is slot3.txt.
    EXPECT_TRUE(platform::fileExists(path("user/saves/campaigns/tales/slot3.txt")));
    entry.coop = true;
    // A player count above 0 starts a new game, so the slot just written is no obstacle.
    ASSERT_TRUE(entry.startSlot(2, 2, MissionMods{}));
    EXPECT_EQ(campaignPlayers(), 2);
}

TEST_F(CampaignProgressTest, AContinuedSlotForgetsTheSavedDayOfAZoneWhoseMapChanged) {
    CampaignEntry entry = threeZones({});
    entry.zones[0].fingerprint = 0x1111;
    entry.zones[1].fingerprint = 0x2222;
    CampaignSlot saved;
    saved.day = 4;
    saved.zones["s"] = {true, true, true, 2, 0x9999, "day=1;old"};  // its map was changed since
    saved.zones["x"] = {true, false, false, -1, 0, "day=1;kept"};   // no fingerprint: never changed
    loadedCampaign().noSave = false;
    writeCampaignSlot(campaignSlotPath(entry, 1), saved);
    test::StderrCapture log;
    // A player count of 0 asks to continue a saved slot, which fails when there is none and leaves
    // no campaign loaded.
    EXPECT_FALSE(entry.startSlot(0, 0, MissionMods{})) << "slot 1 has no file";
    EXPECT_FALSE(campaignLoaded());
    ASSERT_TRUE(entry.startSlot(1, 0, MissionMods{}));
    EXPECT_EQ(
        log.take(),
        "[campaign] tales: la zona s ha cambiado; empieza de cero\n[campaign] tales, ranura 2: día 4, 0 piezas\n");
    const CampaignSlot& s = loadedCampaign().slot;
    // The saved 0x9999 differs from the map's 0x1111, so the stored day and its fingerprint are
    // dropped. What the player earned stays: the three flags and the medal of 2.
    EXPECT_EQ(s.zones.at("s"), (ZoneProgress{true, true, true, 2, 0, ""}));
    // The saved fingerprint is 0 and the map's is 0x2222, yet this is no change: 0 means that none
    // was recorded.
    EXPECT_EQ(s.zones.at("x").state, "day=1;kept");
    EXPECT_EQ(s.day, 4);
}

TEST_F(CampaignProgressTest, TheTestRunBuildsItsSlotFromTheStateTextAndSavesNothing) {
    const std::string folder = writeFolder();
    // Being static, the string can be used by the lambda below without a capture.
    static std::string started;
    // Takes the place of the real mission start: it notes which map was asked for and reports
    // success, so no stage is loaded.
    startZoneMission = [](const std::string& mapPath, int, std::string&) {
        started = mapPath;
        return true;
    };
    struct Case {
        const char* zone;
        const char* state;
        std::function<void(CampaignSlot&)> expect;  // from the new test slot
    };
    // An empty state text leaves the slot as a new game, with started still false; a text with
    // content sets it.
    const Case cases[] = {
        {"", "", [](CampaignSlot& s) { s.zone = "a"; }},
        {"b", "day=3;budlet=1 2 3;onions=1 1 0;parts=2",
         [](CampaignSlot& s) {
             // parts=2 takes the first two parts in zone order, uf01 and uf02. Each of the three
             // Budlet numbers lands in the first stage of its colour.
             s.zone = "b", s.day = 3, s.budlet = {1, 2, 3}, s.budletStages = {{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}};
             s.onions = {true, true, false}, s.parts = {"uf01", "uf02"}, s.started = true;
         }},
        {"nosuch", "parts=100;colour=7;day=-2",
         [](CampaignSlot& s) {
             // An unknown zone falls back to the start zone. parts=100 stops at the five parts the
             // maps hold, the unknown key is skipped, and day=-2 leaves the day at its default.
             s.zone = "a", s.parts = {"uf01", "uf02", "uf03", "uf04", "uf05"}, s.started = true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        test::StderrCapture log;
        requestCampaignStart(folder, c.zone, c.state);
        // The start request has to be taken before the boot request, which then loads the folder,
        // builds the slot and starts the zone.
        ASSERT_TRUE(takeCampaignStartRequest());
        // Filled beforehand, so the empty text expected below proves that success clears it.
        std::string error = "x";
        ASSERT_TRUE(takeCampaignBootRequest(error));
        EXPECT_EQ(error, "");
        EXPECT_FALSE(takeCampaignBootRequest(error)) << "once a run";
        const LoadedCampaign& current = loadedCampaign();
        EXPECT_TRUE(current.loaded);
        EXPECT_TRUE(current.noSave);
        // No save slot belongs to a test run, hence the index of -1.
        EXPECT_EQ(current.slotIndex, -1);
        CampaignSlot expected;
        expected.onions = {false, true, false};  // the campaign's start Onions
        c.expect(expected);
        CampaignSlot slot = current.slot;
        EXPECT_TRUE(slot.zones.at(expected.zone).unlocked) << "the chosen zone opens whatever its rules say";
        // The expected slot lists no zones. The one that matters was checked just above, so the
        // map is emptied before the whole slots are compared.
        slot.zones.clear();
        EXPECT_EQ(slot, expected);
        EXPECT_EQ(started, folder + "/zones/" + expected.zone + "/map.json");
        EXPECT_TRUE(takeCampaignZoneStarted());
        // This report is given once for each start, while campaignZoneFlag below stays set.
        EXPECT_FALSE(takeCampaignZoneStarted());
        EXPECT_TRUE(campaignZoneFlag);
    }
    EXPECT_FALSE(platform::directoryExists(path("user/saves"))) << "a test run writes no slot";

    requestCampaignStart(path("empty"), "", "");
    takeCampaignStartRequest();
    std::string error;
    // True means that a request was taken, not that it worked; the failure is carried by the error
    // text alone.
    ASSERT_TRUE(takeCampaignBootRequest(error));
    EXPECT_EQ(error, "no hay campaign.json en " + path("empty"));
}

// A zone's sunset moves its day into the slot and saves it; the campaign's day advances, zones open
// and the ending is decided.
class CampaignDayEndTest : public CampaignProgressTest {
protected:
    void SetUp() override {
        CampaignProgressTest::SetUp();
        entry.id = "tales";
        CampaignZone a, b;
        a.id = "a";
        b.id = "b";
        b.unlock.all = {CampaignUnlockCondition{"zone", 1, "a", -1}};
        entry.campaign.zones = {a, b};
        entry.campaign.startZone = "a";
        // With nothing at the start, the Budlet totals after a day come from that day's counts.
        entry.campaign.startBudlet = {0, 0, 0};
        entry.zones.resize(2);
        entry.zones[0].fingerprint = 0xabc;
        entry.zones[0].partIds = {"uf01", "uf02"};
        // Set by hand, as this entry is not read from a folder. The ending by parts is measured
        // against it.
        entry.partTotal = 2;
        map.storyParts.resize(2);
        // The four letters are packed with the first in the highest byte, so "uf01" becomes
        // 0x75663031. The order here has to match partIds and the collected flags given to
        // playZoneDay.
        map.storyParts[0].part = code("uf01");
        map.storyParts[1].part = code("uf02");
        test::StderrCapture quiet;
        ASSERT_TRUE(entry.startSlot(0, 1, MissionMods{}));
    }
    // A day of zone a: its map loaded, the mission's state fresh with the given parts collected.
    void playZoneDay(std::vector<std::uint8_t> parts) {
        missionMapDef = &map;
        missionMapState = kMissionLoaded;
        campaignZoneFlag = true;
        setMissionActive(true);
        // The state is new each day, so a later day must pass the parts of earlier days again, as
        // {1, 1} does after {1, 0}.
        currentMissionState = MissionState{};
        currentMissionState.parts = std::move(parts);
        missionOutcome() = MissionOutcome{};
        missionOutcome().campaignZone = true;  // as the zone day's rules begin it
        // The outcome carries the campaign's day, which is the one named in the result text; the
        // mission's own day count begins again at 1.
        missionOutcome().day = loadedCampaign().slot.day;
    }
    // The reference accepts only arrays of nine: three stages for each of blue, red and yellow, in
    // that order.
    std::string endDay(const std::int32_t (&stages)[9]) {
        test::StderrCapture log;
        endMissionDay(stages, 0);
        return log.take();
    }
    CampaignEntry entry;
    MapDef map;
};

TEST_F(CampaignDayEndTest, TheDayGoesIntoTheSavedSlotAndFoundOnionsKeepTheirBudlet) {
    playZoneDay({1, 0});
    currentMissionState.onionFound[2] = 1;    // yellow found today; red came with the start
    missionOutcome().zoneGoalReached = true;  // zone a completed, with silver
    missionOutcome().medal = 1;
    const std::int32_t stages[9] = {4, 0, 0, 3, 2, 1, 0, 0, 5};  // blue counted, but its Onion is not found
    // Taken before the day ends, as this is the text the slot must hold for zone a afterwards.
    const std::string state = missionStateText(';');
    // The 11 Budlet are 3 + 2 + 1 red and 5 yellow. The 4 blue ones are left out because their
    // Onion was not found.
    EXPECT_EQ(endDay(stages),
              "[campaign] fin del día 1 en a: 1 piezas, 11 Budlet, 1 zonas nuevas\n[mission] día 1: fin del día\n");
    const LoadedCampaign& c = loadedCampaign();
    const CampaignSlot& s = c.slot;
    EXPECT_EQ(s.day, 2);
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.onions, (std::array<bool, 3>{false, true, true}));
    EXPECT_EQ(s.budlet, (std::array<std::int32_t, 3>{0, 6, 5}));
    EXPECT_EQ(s.budletStages, (std::array<std::array<std::int32_t, 3>, 3>{{{0, 0, 0}, {3, 2, 1}, {0, 0, 5}}}));
    EXPECT_EQ(s.parts, std::vector<std::string>{"uf01"});
    EXPECT_EQ(s.zones.at("a"), (ZoneProgress{true, true, true, 1, 0xabc, state}));
    EXPECT_EQ(c.newZones, std::vector<int>{1}) << "b opens once a is completed";
    // One of two parts is collected, so the campaign is still open; -1 stands for no ending yet.
    EXPECT_EQ(s.ending, -1);
    EXPECT_EQ(missionOutcome().result, kMissionDayEnded);
    EXPECT_EQ(missionResultText(false), "END OF DAY 1") << "the campaign's day that ended";
    CampaignSlot saved;
    ASSERT_TRUE(readCampaignSlot(campaignSlotPath(entry, 0), saved));
    // This flag differs between a slot read from a file and one held in memory, so it is levelled
    // before the comparison.
    saved.stagesRead = false;
    EXPECT_EQ(saved, s);

    playZoneDay({1, 1});  // the next day collects the second part; the medal is never lowered
    missionOutcome().medal = 0;
    // The campaign counts this as day 2 while the mission line says day 1, because the mission
    // state was made anew. Zone b opened the day before and is not counted as new again.
    EXPECT_EQ(endDay(stages),
              "[campaign] fin del día 2 en a: 2 piezas, 11 Budlet, 0 zonas nuevas - CAMPAÑA "
              "COMPLETADA\n[mission] día 1: cumplida\n");
    EXPECT_EQ(loadedCampaign().slot.parts, (std::vector<std::string>{"uf01", "uf02"}));
    EXPECT_EQ(loadedCampaign().slot.zones.at("a").medal, 1);
    // The second part brings the count to 2 of 2, which decides the ending as 1, a success.
    EXPECT_EQ(loadedCampaign().slot.ending, 1);
    EXPECT_EQ(missionOutcome().result, kMissionComplete);
    EXPECT_EQ(missionOutcome().campaignEnding, 1);
}

TEST_F(CampaignDayEndTest, DiaryEntriesShowOneANightAndTheDayLimitEndsTheCampaign) {
    // The campaign in play has an entry of its own, so the rules are changed there and not in the
    // fixture's entry.
    CampaignEntry& e = loadedCampaign().entry;
    e.partTotal = 0;  // no parts: an ending by parts never comes
    e.campaign.endingCount = 0;
    e.campaign.endingDayLimit = 3;
    // The second entry has no English text, so its Spanish one, "segunda", is shown. Three nights
    // show three entries, and the fourth is still waiting when the campaign ends.
    e.campaign.diary = {
        {0, "a", "primera", "first"}, {0, "a", "segunda", ""}, {3, "", "tres", "three"}, {3, "", "otra", "other"}};
    const std::int32_t stages[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    const char* const shown[] = {"first", "segunda", "three"};  // the earlier entry first, one a night
    const char* const diaries[] = {"1000", "1100", "1110"};
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        playZoneDay({0, 0});
        const std::string log = endDay(stages);
        EXPECT_EQ(missionOutcome().diaryText, shown[day - 1]);
        // One character for each diary entry, in list order, turned to 1 once shown: "1000" after
        // the first night, "1110" after the third.
        EXPECT_EQ(loadedCampaign().slot.diary, diaries[day - 1]);
        // The limit is inclusive: day 3 is still played, and its sunset sets the ending to 0,
        // which counts as a failure.
        EXPECT_EQ(loadedCampaign().slot.ending, day == 3 ? 0 : -1);
        EXPECT_EQ(missionOutcome().result, day == 3 ? kMissionFailed : kMissionDayEnded);
        EXPECT_EQ(log.find(" - SIN DÍAS") != std::string::npos, day == 3) << log;
    }
}

TEST_F(CampaignDayEndTest, TheModifiersExtraDaysLengthenTheDayLimit) {
    CampaignEntry& e = loadedCampaign().entry;
    e.partTotal = 0;
    e.campaign.endingDayLimit = 1;
    // The extra days are read from the slot's modifiers and added to the limit: 1 + 2 = 3, so days
    // 1 and 2 pass without an ending and day 3 brings it.
    loadedCampaign().slot.mods.extraDays = 2;
    const std::int32_t stages[9] = {0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        playZoneDay({0, 0});
        endDay(stages);
        EXPECT_EQ(loadedCampaign().slot.ending, day == 3 ? 0 : -1);
    }
}

}  // namespace
}  // namespace ambrel
