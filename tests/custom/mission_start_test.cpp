// The selected mission map, read once per selection with its file's fingerprint, and the start of
// a mission day: fresh from day 1, from the mission's saved file or from a campaign zone's text;
// with the saved file's reading, checks and writing.
#include "game/custom/mission_start.h"

#include <gtest/gtest.h>

#include "game/custom/custom_map_catalogue.h"
#include "game/custom/custom_map_run_state.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_map_def.h"
#include "game/custom/mission_state.h"
#include "game/custom/mission_state_file.h"
#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

// What `run` writes to the standard error stream.
template <typename F>
std::string logged(F run) {
    // The capture lasts only while `run` does, so messages written while a test is being set up
    // stay out of the compared text.
    test::StderrCapture log;
    run();
    return log.take();
}

// Works with real files: a test changes `doc`, writes it with writeMap(), chooses it with select()
// and lets missionMap() read it. Selecting alone reads nothing.
class MissionStartTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Maps, saved days and records are all looked up under this folder, so it has to be set
        // before a map is written or selected.
        setUserFolder(path("user"));
        // The map suits one and two players, which lets the same document test both save files.
        // Its two parts and 3 days are the sizes and limits that the tests below count on.
        doc.modes = kModeSolo | kModeCoop;
        doc.story.enabled = true;
        doc.story.captainCount = 2;
        doc.story.captains[1].x = 50;
        doc.story.onions = {StoryOnion{1, 100, 0, false}};
        doc.story.objective = "parts";
        doc.story.parts = {StoryPart{"uf01", 0, 0}, StoryPart{"uf02", 10, 0}};
        doc.story.days = 3;
    }
    // The selection, the cached map, the zone's text and the last error are globals; left as they
    // are, the next test would start with this map already chosen.
    void TearDown() override {
        missionPath.clear(), missionId.clear(), missionMapState = kMissionToLoad, missionPlayerCount = 1;
        campaignZoneFlag = false, missionZoneStateText.clear(), missionErrorText.clear();
        missionMapDef = nullptr, missionMapFingerprint = 0;
        currentMissionState = MissionState{};
        missionModifiers = MissionMods{};
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    // Writes the document as user/maps/<id>/map.json; its text is returned.
    std::string writeMap(const std::string& id = "trial") {
        const std::string text = writeMapJson(doc);
        EXPECT_TRUE(platform::createDirectories(path("user/maps/" + id)));
        EXPECT_TRUE(platform::replaceFile(path("user/maps/" + id + "/map.json"), text.data(), text.size()));
        return text;
    }
    // Chooses by id with no path and outside a campaign. Loading a map by path or as a campaign
    // zone needs requestMission() itself.
    void select(const std::string& id = "trial", int players = 1) { requestMission(id, "", false, players); }
    // A saved file for the selected map with these items after its map item.
    void writeSaved(const std::string& items) {
        // Room for 16 hexadecimal digits and the closing zero. The map must have been read first,
        // since the number is the one that reading stored; the file would otherwise belong to
        // another map.
        char fingerprint[17];
        std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                      static_cast<unsigned long long>(missionMapFingerprint));
        ASSERT_TRUE(saveMissionText(missionStatePath(), std::string("map=") + fingerprint + "\n" + items));
    }
    MapDoc doc;
};

TEST_F(MissionStartTest, TheMapIsReadOncePerSelectionWithTheFingerprintOfItsText) {
    EXPECT_NE(mapFingerprint(""), 0xcbf29ce484222325ull) << "not the standard basis";
    // The same text always gives the same number and one added space gives another, so any edit of
    // a map file separates it from days saved earlier.
    EXPECT_EQ(mapFingerprint("{}"), mapFingerprint("{}"));
    EXPECT_NE(mapFingerprint("{}"), mapFingerprint("{} "));

    const std::string text = writeMap();
    select();
    // This first call does the reading; later ones return the same pointer until the next
    // selection.
    const MapDef* map = missionMap();
    ASSERT_NE(map, nullptr) << missionError();
    EXPECT_EQ(missionMapState, kMissionLoaded);
    EXPECT_EQ(missionMapDef, map);
    EXPECT_EQ(missionMapFingerprint, mapFingerprint(text));
    // The state is sized for the map.
    EXPECT_EQ(currentMissionState.parts.size(), 2u);
    EXPECT_TRUE(currentMissionState.triggers.empty());
    EXPECT_TRUE(currentMissionState.enemyDeathDays.empty());

    // One more space: the cached map stays until the next selection, which reads the new text.
    doc.name += " ";
    const std::string changed = writeMap();
    // The file on disk has changed, but neither the map nor its fingerprint follows, so a running
    // mission is not altered by an edit.
    EXPECT_EQ(missionMap(), map);
    EXPECT_EQ(missionMapFingerprint, mapFingerprint(text));
    select();
    ASSERT_NE(missionMap(), nullptr);
    EXPECT_EQ(missionMapFingerprint, mapFingerprint(changed));
    EXPECT_NE(missionMapFingerprint, mapFingerprint(text));
}

TEST_F(MissionStartTest, AMapThatCannotBeUsedFailsOnceUntilTheNextSelection) {
    // For pairs only, so selecting it for one player fails on the mode although the file itself
    // can be read.
    doc.modes = kModeCoop;
    writeMap("pairs");
    const struct {
        const char* id;
        const char* path;
        std::string error;
    } cases[] = {{"", "", "no hay mapa elegido"},
                 {"", "nosuch.json", std::string("no se encuentra nosuch.json")},
                 {"pairs", "", tr("el mapa no es para este modo")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        requestMission(c.id, c.path, false, 1);
        // The name expected in the log is the path when there is one, else the file that the id
        // leads to, else nothing.
        const std::string shown = *c.path != '\0' ? c.path : *c.id != '\0' ? path("user/maps/pairs/map.json") : "";
        // Three calls run into the same failure but only one line is logged: the failed state is
        // remembered, and the file is not tried again for this selection.
        EXPECT_EQ(logged([] {
                      EXPECT_EQ(missionMap(), nullptr);
                      EXPECT_EQ(missionMap(), nullptr);
                      startMissionDay(false);  // starts nothing
                  }),
                  "[mission] " + shown + ": " + c.error + "\n")
            << "logged once";
        EXPECT_EQ(missionError(), c.error);
        EXPECT_EQ(missionMapState, kMissionLoadFailed);
        EXPECT_EQ(missionMapDef, nullptr);
    }
    doc.modes = kModeSolo | kModeCoop;
    writeMap("pairs");
    // The repaired file is noticed only because the map is selected again, which also clears the
    // old error.
    select("pairs");
    EXPECT_NE(missionMap(), nullptr) << "a new selection reads again";
    EXPECT_EQ(missionError(), "");
}

TEST_F(MissionStartTest, ADayStartsFreshOrFromTheSavedDayOrTheZonesText) {
    writeMap();
    select();
    ASSERT_NE(missionMap(), nullptr);
    // `parts` has one digit for each part, so "10" marks the first only. The four numbers of
    // `mods` come back below as the modifiers, the second being the extra days.
    writeSaved("day=2\nparts=10\nmods=150 1 0 100\n");
    EXPECT_EQ(logged([] { startMissionDay(true); }), "[mission] trial: día 2 de 3\n");
    EXPECT_EQ(currentMissionState.day, 2);
    EXPECT_EQ(currentMissionState.parts, (std::vector<std::uint8_t>{1, 0}));
    EXPECT_EQ(missionModifiers, (MissionMods{150, 1, false, 100})) << "the saved run's modifiers";

    // Clears what the saved run brought in, so that the fresh start is checked without its
    // modifiers.
    missionModifiers = MissionMods{};
    EXPECT_EQ(logged([] { startMissionDay(false); }), "[mission] trial: día 1 de 3\n");
    EXPECT_EQ(currentMissionState.day, 1);
    EXPECT_EQ(currentMissionState.parts, (std::vector<std::uint8_t>{0, 0}));
    EXPECT_TRUE(platform::fileExists(missionStatePath())) << "only the next day end replaces it";

    // A zone takes its saved text when it was written for this map, and counts from day 1.
    requestMission("", path("user/maps/trial/map.json"), true, 1);
    ASSERT_NE(missionMap(), nullptr);
    // The same text as in the file but with ';' between the items. It can be written only now,
    // when the map has been read and the state has its two parts.
    const std::string zoneText = missionStateText(';');
    missionZoneStateText = zoneText;
    missionZoneStateText.replace(missionZoneStateText.find("parts=00"), 8, "parts=01");
    // A different day is put in on purpose: the parts are taken from the text but the day is not,
    // and a zone begins at 1.
    missionZoneStateText.replace(missionZoneStateText.find("day=1"), 5, "day=4");
    EXPECT_EQ(logged([] { startMissionDay(true); }),
              "[mission] " + path("user/maps/trial/map.json") + ": día 1 de 3 (zona de campaña)\n");
    EXPECT_EQ(currentMissionState.day, 1);
    EXPECT_EQ(currentMissionState.parts, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(missionModifiers, MissionMods{});
    missionZoneStateText.replace(0, 5, "map=0");  // written for another version of the map
    startMissionDay(false);
    EXPECT_EQ(currentMissionState.parts, (std::vector<std::uint8_t>{0, 0}));
}

// A saved day is accepted only if it was written for this map, comes after day 1 and is not beyond
// the limit with the saved extra days. The checks after the table break one condition at a time.
TEST_F(MissionStartTest, OnlyASavedDayWithinTheLimitOfThisMapCanBeContinued) {
    writeMap();
    select();
    ASSERT_NE(missionMap(), nullptr);
    EXPECT_EQ(missionStatePath(), path("user") + "/saves/maps/trial/solo.txt");
    // The map has 3 days, so 2 and 3 continue. Day 1 has nothing to continue and 4 is too late.
    // Two extra days move the limit to 5, so 5 is accepted and 6 is not; with only three numbers
    // in `mods` the limit stays at 3.
    const struct {
        const char* items;
        bool continues;
    } cases[] = {
        {"day=2\n", true},
        {"day=3\n", true},
        {"day=1\n", false},
        {"day=4\n", false},
        {"day=5\nmods=100 2 0 100\n", true},  // the saved extra days count
        {"day=6\nmods=100 2 0 100\n", false},
        {"day=5\nmods=100 2 1\n", false},  // an incomplete mods item adds none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        writeSaved(c.items);
        // Captured anew for every row, so a state filled by one row is not carried into the next.
        MissionState state = captureMissionState();
        EXPECT_EQ(loadMissionState(state), c.continues);
    }
    ASSERT_TRUE(saveMissionText(missionStatePath(), "map=0\nday=2\n"));
    MissionState state = captureMissionState();
    EXPECT_FALSE(loadMissionState(state)) << "another map's";
    // A file that would be accepted is put back first, so that the refusals below come from the
    // path and the zone flag and not from its contents.
    writeSaved("day=2\n");
    missionPath = path("user/maps/trial/map.json");
    EXPECT_FALSE(loadMissionState(state)) << "a path's mission never uses the file";
    missionPath.clear();
    campaignZoneFlag = true;
    EXPECT_FALSE(loadMissionState(state));
    campaignZoneFlag = false;
    platform::removeFile(missionStatePath());
    EXPECT_FALSE(loadMissionState(state));
    // The number of players picks the file, so a mission for two has its own saved day beside the
    // solo one.
    select("trial", 2);
    ASSERT_NE(missionMap(), nullptr) << missionError();
    EXPECT_EQ(missionStatePath(), path("user") + "/saves/maps/trial/coop.txt");
}

TEST_F(MissionStartTest, ASavedTextReplacesTheFileWholeOrLeavesItAsItWas) {
    const std::string file = path("user/saves/maps/trial/solo.txt");
    ASSERT_TRUE(saveMissionText(file, "day=2\n"));
    // The second text is shorter than both together: reading back only "day=3" shows that the file
    // is replaced and not added to.
    ASSERT_TRUE(saveMissionText(file, "day=3\n"));
    EXPECT_EQ(platform::readTextFile(file).value_or(""), "day=3\n");
    // A folder in the file's place: nothing is written and the failure is told.
    ASSERT_TRUE(platform::createDirectories(path("user/saves/maps/dir/solo.txt")));
    const std::string dir = path("user/saves/maps/dir/solo.txt");
    // A folder has the file's name, so the new text cannot take its place. The call has to return
    // false and log the path.
    EXPECT_EQ(logged([&] { EXPECT_FALSE(saveMissionText(dir, "day=2\n")); }),
              "[mission] no se puede guardar en " + dir + "\n");
    EXPECT_TRUE(platform::directoryExists(path("user/saves/maps/dir/solo.txt")));
    // The one entry left is the folder itself, so a failed save cleans up after itself.
    EXPECT_EQ(platform::listDirectory(path("user/saves/maps/dir")).size(), 1u) << "no temporary left";
}

}  // namespace
}  // namespace ambrel
