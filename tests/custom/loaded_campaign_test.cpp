// The campaign being played: made current from its folder's entry in a slot, its zones' progress
// and what a locked zone needs, and a zone's start.
#include "game/custom/loaded_campaign.h"

#include <gtest/gtest.h>

#include "game/custom/campaign_catalogue.h"
#include "game/custom/current_custom_map.h"
#include "game/custom/custom_map_catalogue.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/custom/mission_state.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel {
namespace {

// The current campaign and the startZoneMission hook are globals, so TearDown clears both; a hook
// left behind would upset the check that a zone cannot start without one.
class LoadedCampaignTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
    }
    void TearDown() override {
        loadedCampaign() = LoadedCampaign{};
        setUserFolder("user");
        startZoneMission = nullptr;
        TempDirTest::TearDown();
    }
    // A campaign folder with two zones, the second needing two parts or the first completed.
    std::string writeCampaignFolder() {
        Campaign c;
        c.name = "Prueba";
        c.nameEn = "Trial";
        CampaignZone a, b;
        a.id = "a";
        a.name = "Orilla";
        b.id = "b";
        b.name = "Cueva";
        b.unlock.any = {CampaignUnlockCondition{"parts", 2, "", -1}, CampaignUnlockCondition{"zone", 1, "a", -1}};
        c.zones = {a, b};
        c.startZone = "a";
        const std::string folder = path("camp");
        EXPECT_TRUE(platform::createDirectories(folder));
        // Only campaign.json is written, without zones/a or zones/b, so loading the folder
        // succeeds but leaves an error in the entry.
        EXPECT_TRUE(platform::replaceFile(folder + "/campaign.json", writeCampaignJson(c)));
        return folder;
    }
    // The folder's campaign made current in a new one-player game of slot 1.
    void startNewGame(const std::string& folder) {
        CampaignEntry entry;
        ASSERT_TRUE(loadCampaignFolder(folder, entry));
        entry.error.clear();  // its zone maps are not written: only the document matters here
        // startSlot turns down an entry that carries an error, so this call has to follow the
        // clearing.
        ASSERT_TRUE(entry.startSlot(0, 1, MissionMods{}));
    }
};

TEST_F(LoadedCampaignTest, ACampaignLoadsWithANewSlotAndItsZonesAskWhatTheyNeed) {
    const std::string folder = writeCampaignFolder();
    test::StderrCapture log;
    startNewGame(folder);
    // A reference to the live campaign, so the modifiers set through it below are the ones
    // startCampaignZone reads.
    LoadedCampaign& c = loadedCampaign();
    EXPECT_TRUE(c.loaded);
    EXPECT_EQ(c.slot.day, 1) << "a new game";
    EXPECT_EQ(displayName(c.entry.campaign.name, c.entry.campaign.nameEn, false), "Trial");
    EXPECT_EQ(displayName(c.entry.campaign.name, c.entry.campaign.nameEn, true), "Prueba");
    // Zone 1 has two alternatives; the text names the first and lets the dots stand for the rest.
    EXPECT_EQ(campaignUnlockText(1, false), "One of: Collect 2 ship parts...");
    EXPECT_EQ(campaignUnlockText(1, true), "Una de: Consigue 2 piezas de la nave...");
    EXPECT_EQ(campaignUnlockText(0, false), "") << "the start zone is open";

    EXPECT_TRUE(zoneUnlocked(0));
    EXPECT_FALSE(zoneUnlocked(1));
    std::string why;
    // The lock is checked before the start hook: no hook is set yet, and still the reason given is
    // the unlock text.
    EXPECT_FALSE(startCampaignZone(1, why));
    EXPECT_EQ(why, "One of: Collect 2 ship parts...");
    EXPECT_FALSE(startCampaignZone(0, why)) << "no mission start is installed";
    // This start accepts only zone a's map and one player, so a true result confirms both
    // arguments.
    startZoneMission = [](const std::string& mapPath, int players, std::string&) {
        return mapPath.ends_with("/zones/a/map.json") && players == 1;
    };
    c.slot.mods = MissionMods{150, 2, false, 200};
    EXPECT_TRUE(startCampaignZone(0, why));
    EXPECT_EQ(c.slot.zone, "a") << "the slot keeps the zone chosen";
    EXPECT_TRUE(campaignZoneFlag);
    EXPECT_EQ(missionModifiers, c.slot.mods) << "the zone plays with its slot's modifiers";
    // The fixture's TearDown does not touch these mission globals, so the test puts them back
    // itself.
    missionPath.clear(), campaignZoneFlag = false, missionMapState = kMissionToLoad;
    missionModifiers = MissionMods{};
}

TEST_F(LoadedCampaignTest, AMissingOrBrokenDocumentLoadsNothing) {
    CampaignEntry entry;
    // A missing folder gives false, whereas a document that cannot be read gives true with an
    // error in the entry, so a caller must look at the error as well.
    EXPECT_FALSE(loadCampaignFolder(path("nothing"), entry));
    EXPECT_FALSE(loadedCampaign().loaded);
    ASSERT_TRUE(platform::createDirectories(path("bad")));
    // Listed under the folder's name with the parser's reason, never playable.
    for (const char* text : {"{ not json", "[1, 2]"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(platform::replaceFile(path("bad/campaign.json"), text));
        // The second text, [1, 2], is valid JSON but no object, and is turned down in the same way
        // as the first.
        ASSERT_TRUE(loadCampaignFolder(path("bad"), entry));
        EXPECT_EQ(entry.campaign.name, "bad");
        EXPECT_NE(entry.error, "");
        EXPECT_TRUE(entry.zones.empty());
        EXPECT_FALSE(entry.startSlot(0, 1, MissionMods{}));
        EXPECT_FALSE(loadedCampaign().loaded);
    }
    std::string why;
    // The refused starts above left no campaign current, so even zone 0 has nothing to start.
    EXPECT_FALSE(startCampaignZone(0, why));
    EXPECT_EQ(why, "no hay campaña");
}

// The zones' maps give each zone its parts and goal, the campaign its total and whether two can
// play; a zone start points the mission request at the zone's map and builds its arena.
TEST_F(LoadedCampaignTest, ZoneMapsGiveTheirPartsAndGoalsAndAZoneStartsOnItsMap) {
    const std::string folder = writeCampaignFolder();
    test::ScopedTestSystem system;
    // Zone a takes its terrain from this base model, so its arena can be built only with the stage
    // in the assets.
    ASSERT_TRUE(test::writeCustomMapBaseStage(path("assets")));
    MapDoc map;
    map.terrainSource = test::kCustomMapBaseModel;
    map.modes = kModeSolo | kModeCoop;
    map.story.enabled = true;
    map.story.onions = {StoryOnion{1, 100, 0, false}};  // the red Budlet the map starts with
    map.story.captainCount = 2;
    map.story.captains[1].x = 50;
    map.story.objective = "parts";
    map.story.parts = {StoryPart{"uf01", 0, 0}, StoryPart{"uf02", 10, 0}};
    ASSERT_TRUE(platform::createDirectories(folder + "/zones/a"));
    ASSERT_TRUE(platform::replaceFile(folder + "/zones/a/map.json", writeMapJson(map)));
    // The same document is reworked for zone b: one player only, nothing to collect, and a base
    // stage that does not exist. Loading the folder does not look for that stage, so entry.error
    // stays empty and the gap shows only when the zone starts.
    map.modes = kModeSolo;
    map.story.objective = "survive";
    map.story.parts.clear();
    map.baseStage = "stages/none.ini";
    ASSERT_TRUE(platform::createDirectories(folder + "/zones/b"));
    ASSERT_TRUE(platform::replaceFile(folder + "/zones/b/map.json", writeMapJson(map)));

    CampaignEntry entry;
    ASSERT_TRUE(loadCampaignFolder(folder, entry));
    EXPECT_EQ(entry.error, "");
    // Two parts in zone a and none in zone b.
    EXPECT_EQ(entry.partTotal, 2);
    EXPECT_FALSE(entry.coop) << "zone b has no co-op";
    ASSERT_EQ(entry.zones.size(), 2u);
    EXPECT_NE(entry.zones[0].fingerprint, 0u);
    EXPECT_NE(entry.zones[0].fingerprint, entry.zones[1].fingerprint);

    std::string error;
    CampaignSlot slot;
    slot.players = 2;
    // Zone b is opened by hand; otherwise its lock would refuse the start before the mode and
    // stage checks further down are reached.
    slot.zones["a"].unlocked = slot.zones["b"].unlocked = true;
    makeCampaignCurrent(entry, slot, -1, true);
    // uf02 lies in zone a and xx99 in neither zone, so one of a's two parts counts as collected.
    loadedCampaign().slot.parts = {"uf02", "xx99"};
    EXPECT_EQ(zonePartCount(0), 2);
    EXPECT_EQ(zonePartsCollected(0), 1);
    EXPECT_TRUE(zoneHasGoal(0));
    EXPECT_FALSE(zoneHasGoal(1)) << "a survive map is a zone to explore";
    // An index past the two zones gives 0.
    EXPECT_EQ(zonePartCount(5), 0);

    setMissionMode(true);
    test::StderrCapture log;
    // The hook now leads to the real start, so the zone's arena is built and the map state ends as
    // loaded.
    startZoneMission = startZoneMissionDay;
    EXPECT_TRUE(startCampaignZone(0, error)) << error;
    EXPECT_TRUE(campaignZoneFlag);
    EXPECT_EQ(missionPlayerCount, 2);
    EXPECT_EQ(missionMapState, kMissionLoaded);
    EXPECT_FALSE(startCampaignZone(1, error));
    EXPECT_EQ(error, tr("el mapa no es para este modo"));
    // With two players the mode check refused zone b. With one player that check passes, and the
    // start gets as far as the missing base stage.
    loadedCampaign().slot.players = 1;
    EXPECT_FALSE(startCampaignZone(1, error));
    EXPECT_EQ(error, "missing stages/none.ini (in assets/dataDir)");
    setMissionMode(false);
    // The built arena and the mission request are globals that TearDown does not clear.
    arenaStore = ArenaStore{};
    missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
    missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
}

TEST_F(LoadedCampaignTest, ACampaignWhoseZoneIdLeavesTheFolderReadsNoZoneFile) {
    Campaign c;
    CampaignZone z;
    // The writer lets this id through. Joined to the zones folder it would lead out of it, so the
    // reader refuses the document and the entry keeps no zones.
    z.id = "../x";
    c.zones = {z};
    ASSERT_TRUE(platform::createDirectories(path("camp")));
    ASSERT_TRUE(platform::replaceFile(path("camp/campaign.json"), writeCampaignJson(c)));
    CampaignEntry entry;
    // Still true: the folder is listed, with the refusal as its error.
    ASSERT_TRUE(loadCampaignFolder(path("camp"), entry));
    // Refused by the reader itself, in the interface's language.
    EXPECT_EQ(entry.error, tr("id de zona no válido (solo letras, números, _ y -): ") + std::string("../x"));
    EXPECT_TRUE(entry.zones.empty());
}

TEST_F(LoadedCampaignTest, EachUnlockRuleSaysWhatItAsksInEnglishAndSpanish) {
    const std::string folder = writeCampaignFolder();
    startNewGame(folder);
    loadedCampaign().entry.campaign.zones[0].name = "Lago";
    // The rule texts keep the zone's own name, so Lake must not turn up in the English column.
    loadedCampaign().entry.campaign.zones[0].nameEn = "Lake";
    struct Case {
        CampaignUnlockCondition rule;
        const char* english;
        const char* spanish;
    };
    // The last value of a rule is a colour: 1 is red, 2 is yellow, -1 leaves the word out, and 7,
    // which has no name, leaves a gap. An unknown zone such as z9 shows its id, and the medal's 5
    // is not shown. Zone with a capital is no known type, so the type itself becomes the text.
    const Case cases[] = {
        {{"parts", 3, "", -1}, "Collect 3 ship parts", "Consigue 3 piezas de la nave"},
        {{"part", 1, "u01", -1}, "Collect the part u01", "Consigue la pieza u01"},
        {{"onion", 1, "", 1}, "Find the red Onion", "Encuentra la cebolla roja"},
        {{"onion", 1, "", 7}, "Find the  Onion", "Encuentra la cebolla "},
        {{"budlet", 20, "", 2}, "Have 20 yellow Budlet", "Ten 20 Budlet amarillos"},
        {{"budlet", 20, "", -1}, "Have 20 Budlet", "Ten 20 Budlet"},
        {{"medal", 5, "a", -1}, "Gold medal in Lago", "Medalla de Oro en Lago"},
        {{"zone", 1, "z9", -1}, "Complete z9", "Completa z9"},
        {{"zone", 1, "a", -1}, "Complete Lago", "Completa Lago"},  // the zone's own name in English too
        {{"visited", 1, "b", -1}, "Visit Cueva", "Visita Cueva"},
        {{"day", 4, "", -1}, "From day 4", "Desde el día 4"},
        {{"Zone", 1, "a", -1}, "Zone", "Zone"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(campaignRuleText(c.rule, false), c.english) << c.rule.type;
        EXPECT_EQ(campaignRuleText(c.rule, true), c.spanish) << c.rule.type;
        EXPECT_EQ(unlockRuleText(c.rule, true), c.spanish) << c.rule.type;
    }
    // An unknown type is itself the text, so these 300 characters reach the limit and are cut to
    // 159.
    const std::string longType(300, 'x');
    EXPECT_EQ(campaignRuleText({longType, 1, "", -1}, false).size(), 159u) << "one line of at most 159 characters";
    // A part named by a share pack, of two-byte characters: the line ends before the one it would split.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\u00e9";
    std::string whole = "Collect the part x";
    // The words up to x take 18 bytes and 70 accents take 140, together 158; one more would make
    // 160, over the limit of 159, so the line stops a byte short.
    for (int i = 0; i < 70; ++i) whole += "\u00e9";
    EXPECT_EQ(campaignRuleText({"part", 1, "x" + accents, -1}, false), whole);
}

}  // namespace
}  // namespace ambrel
