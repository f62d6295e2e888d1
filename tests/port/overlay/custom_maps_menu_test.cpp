// The custom maps menu's list page over a small user folder: which missions are listed for one or
// two players, the highlight across a players flip, a mission's confirm (its load, arena build,
// saved-game prompt and modifiers page), and the share packs waiting in user/import.
#include "game/port/menus/custom_maps_menu.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/custom/current_custom_map.h"
#include "game/custom/mission_list.h"
#include "game/custom/mission_play.h"
#include "game/port/menus/modifiers_page.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/map_json.h"
#include "maplib/pack/share_pack.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/support/zip_writer.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::menu {
namespace {

// What the menu's hooks read and write: the setting that remembers the chosen mission, the number
// of settings saves, whether a start was a resume, and the saved day, where 0 means no saved game.
std::string gMissionSetting;
int gSaves = 0;
bool gResumed = false;
std::int32_t gSavedDay = 0;

class CustomMapsMenuTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        setUserFolder(path("user"));
        gMissionSetting.clear();
        gSaves = 0;
        gResumed = false;
        gSavedDay = 0;
        MenuHooks h;
        h.missionMapSetting = [] { return &gMissionSetting; };
        h.saveSettings = [] { ++gSaves; };
        setMenuHooks(h);
        // The menu is open in mission mode; its missions compile over the day's base stage.
        system_.emplace();
        ASSERT_TRUE(test::writeCustomMapBaseStage(path("assets")));
        setMissionMode(true);
        savedMissionDaySource = [] { return gSavedDay; };
        startMissionDay = [](bool resume) { gResumed = resume; };
        // Four kinds of folder: alpha plays solo and in co-op, beta solo only, gamma has a
        // map.json that cannot be parsed, and vs/arena must stay out of the mission list.
        writeMap("user/maps/alpha", "Alpha", kModeSolo | kModeCoop);
        writeMap("user/maps/beta", "Beta", kModeSolo);
        platform::createDirectories(path("user/maps/gamma"));
        platform::replaceFile(path("user/maps/gamma/map.json"), std::string("{ broken"));
        platform::createDirectories(path("user/maps/vs/arena"));
    }
    void TearDown() override {
        setMenuHooks({});
        setMissionMode(false);
        arenaStore = ArenaStore{};
        system_.reset();
        savedMissionDaySource = nullptr;
        startMissionDay = nullptr;
        customMapsState() = CustomMapsState{};
        // The player count and the mission request are globals outside the menu state, so
        // resetting customMapsState() does not cover them.
        missionMenuPlayers = 1;
        missionRequest = kMissionStartNone, missionCounter = 0, missionPath.clear(), missionId.clear(),
        missionMapState = kMissionToLoad, missionPlayerCount = 1, campaignZoneFlag = false;
        setUserFolder("user");
        TempDirTest::TearDown();
    }
    void writeMap(const std::string& folder, const char* name, std::int32_t modes) {
        MapDoc doc = test::customMissionMapDoc();
        doc.name = name;
        doc.author = "Ana";
        doc.modes = modes;
        doc.story.days = 3;
        // Only beta gets a base stage that does not exist. Its map.json is still valid, so the
        // error appears when the arena is built, not when the list is read.
        if (folder == "user/maps/beta") doc.baseStage = "stages/none.ini";  // loads, does not compile
        ASSERT_TRUE(platform::createDirectories(path(folder)));
        ASSERT_TRUE(platform::replaceFile(path(folder + "/map.json"), writeMapJson(doc)));
    }
    // Goes through the list as the menu shows it, so the result depends on missionMenuPlayers at
    // the time of the call.
    static std::vector<std::string> listedIds() {
        std::vector<std::string> ids;
        for (const MissionEntry& e : missionMenuList()) ids.push_back(e.id);
        return ids;
    }
    static void press(MenuSignals in) { customMapsListInput(in); }
    static MenuSignals right() { return MenuSignals{.right = true}; }
    static MenuSignals down() { return MenuSignals{.down = true}; }
    static MenuSignals confirm() { return MenuSignals{.confirm = true}; }
    static MenuSignals back() { return MenuSignals{.back = true}; }

    // Optional, so that the system starts in SetUp after the folders are set and ends in TearDown
    // before the temporary folder is given up.
    std::optional<test::ScopedTestSystem> system_;
};

TEST(CustomMapsRowsTest, TheSelectionStaysInViewOfNineRows) {
    struct Case {
        int count, selection, first;
    };
    // The selection is kept four rows below the first one where the list allows: 6 - 4 = 2. The
    // first row never goes above count - 9, so 11 of 12 gives 3 and not 7, and never below 0,
    // which covers short and empty lists.
    for (const Case c : {Case{12, 11, 3}, Case{12, 2, 0}, Case{12, 6, 2}, Case{9, 8, 0}, Case{0, 0, 0}}) {
        EXPECT_EQ(customMapsFirstRow(c.count, c.selection), c.first) << c.count << " " << c.selection;
    }
}

TEST_F(CustomMapsMenuTest, MissionsAreListedForThePlayersAndTheHighlightFollowsAFlip) {
    // The remembered mission has to be set before opening, because the highlight is placed when
    // the menu opens.
    gMissionSetting = "beta";
    openImportedPacks();
    const CustomMapsState& s = customMapsState();
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"alpha", "beta", "gamma"}))
        << "a map that fails to load is listed; one of user/maps/vs is not";
    EXPECT_FALSE(missionMenuList()[2].error.empty());
    EXPECT_EQ(s.missionMenuCursor, 1) << "the mission last chosen is highlighted";

    // Right changes one player to two. The highlight follows the mission, not the row: beta leaves
    // the list and the cursor falls to 0, while gamma later moves from row 1 to row 2 and keeps
    // it.
    press(right());
    EXPECT_EQ(missionMenuPlayers, 2);
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_EQ(s.missionMenuCursor, 0) << "beta has no co-op: the highlight goes to the top";
    press(down());
    EXPECT_EQ(s.missionMenuCursor, 1);
    press(right());
    EXPECT_EQ(s.missionMenuCursor, 2) << "gamma is in both lists and stays highlighted";
    press(down());
    EXPECT_EQ(s.missionMenuCursor, 0) << "down wraps";
    press(back());
    EXPECT_FALSE(s.open);
    // 0 means the menu was left without starting anything; a start gives 1, and -1 is still
    // undecided.
    EXPECT_EQ(customMapsResult(), 0);
}

TEST_F(CustomMapsMenuTest, ConfirmingAMissionLoadsItOnceAndOpensItsModifiersOrSavedGame) {
    openImportedPacks();
    CustomMapsState& s = customMapsState();
    press(confirm());
    EXPECT_EQ(s.page, kPageModifiers);
    EXPECT_FALSE(s.campaignStart);
    EXPECT_EQ(gMissionSetting, "alpha");
    EXPECT_EQ(gSaves, 1);
    // The counter rises when a mission is requested. Confirming alpha again must leave it
    // unchanged, because that mission is already loaded.
    const std::uint32_t generation = missionCounter;
    // The first confirm moved on to the modifiers page, so the list page is put back by hand.
    s.page = kPageList;
    press(confirm());
    EXPECT_EQ(missionCounter, generation) << "the same loaded mission is not requested again";

    s.page = kPageList;
    // Row 2 is gamma: its load fails, so the menu stays on the list and shows the error.
    s.missionMenuCursor = 2;
    press(confirm());
    EXPECT_EQ(s.page, kPageList);
    EXPECT_EQ(s.packErrorText, missionError()) << "the broken map's load error";
    EXPECT_FALSE(s.packErrorText.empty());

    s.missionMenuCursor = 1;
    {
        // Catches what the failed build writes to stderr, to keep it out of the test output.
        test::StderrCapture quiet;
        press(confirm());
    }
    EXPECT_EQ(s.packErrorText, "missing stages/none.ini (in assets/dataDir)");

    // With a saved day, confirming opens a prompt over the list instead of going to the modifiers.
    // Choice 0 is Continue and choice 1 is Start over.
    gSavedDay = 3;
    s.missionMenuCursor = 0;
    press(confirm());
    EXPECT_EQ(s.savedDay, 3);
    EXPECT_EQ(s.page, kPageList);
    press(down());
    EXPECT_EQ(s.savedChoice, 1);
    EXPECT_EQ(s.missionMenuCursor, 0) << "the prompt takes the directions";
    press(confirm());
    // Answering the prompt clears the day held in the menu state, which closes the prompt; the
    // saved game's own day is still 3.
    EXPECT_EQ(s.savedDay, 0);
    EXPECT_EQ(s.page, kPageModifiers) << "Start over";

    s.page = kPageList;
    // The same mission brings the prompt back. The choice is at Continue again although Start over
    // was taken last, so the second confirm resumes.
    press(confirm());
    press(confirm());  // Continue
    EXPECT_TRUE(gResumed);
    EXPECT_EQ(customMapsResult(), 1);
    EXPECT_FALSE(s.open);
}

// Without a mission start neither Continue nor the modifiers' Start closes the menu as if it began.
TEST_F(CustomMapsMenuTest, WithoutAMissionStartContinueAndStartAreRefused) {
    // Must come after SetUp, which installs a start function; null stands for a program that has
    // none.
    startMissionDay = nullptr;
    openImportedPacks();
    CustomMapsState& s = customMapsState();
    gSavedDay = 3;
    press(confirm());
    ASSERT_EQ(s.savedDay, 3);
    press(confirm());  // Continue
    EXPECT_EQ(s.packErrorText, "This game cannot start a mission day yet.");
    // The result stays undecided, so whoever waits on the menu does not take the refusal for a
    // start.
    EXPECT_EQ(customMapsResult(), -1);
    EXPECT_TRUE(s.open);

    // Clearing the text proves that the same message below comes from the modifiers page and is
    // not left over.
    s.packErrorText.clear();
    // Without a saved day the next confirm skips the prompt and reaches the modifiers page.
    gSavedDay = 0;
    press(confirm());
    ASSERT_EQ(s.page, kPageModifiers);
    modifiersPageInput(false, false, false, false, true, false);
    EXPECT_EQ(s.packErrorText, "This game cannot start a mission day yet.");
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.page, kPageModifiers);
}

TEST_F(CustomMapsMenuTest, WaitingPacksAreInstalledAndMarkedWhenTheMenuOpens) {
    // Written outside user/maps, so the map can reach the list only by being installed from its
    // pack.
    writeMap("src/a", "Shared", kModeSolo);
    std::string error;
    ASSERT_TRUE(platform::createDirectories(path("user/import")));
    ASSERT_TRUE(exportPack(path("src/a"), path("user/import/a.zip"), error)) << error;
    // A readable archive without a map or campaign: the pack is refused for its contents, not as a
    // damaged file.
    const std::vector<std::uint8_t> noMap = test::zipArchive({{"notes.json", "{}"}});
    ASSERT_TRUE(platform::writeFile(path("user/import/b.ambrelpack"), noMap.data(), noMap.size()));
    platform::replaceFile(path("user/import/c.txt"), std::string("text"));
#ifndef _WIN32
    // Windows names are blind to case: there A.ZIP would be a.zip itself.
    ASSERT_TRUE(exportPack(path("src/a"), path("user/import/A.ZIP"), error)) << error;
#endif
    {
        test::StderrCapture quiet;
        openImportedPacks();
    }
    const CustomMapsState& s = customMapsState();
    // The map is installed under the name a, not under its title \"Shared\".
    EXPECT_EQ(s.packInstalledText, "Installed: a");
    EXPECT_EQ(s.packErrorText, "Couldn't install: b.ambrelpack: the pack has no campaign.json or map.json");
    // A pack that was handled gets a suffix showing how it went. The new name no longer ends in a
    // pack extension, so the next opening passes over it.
    EXPECT_TRUE(platform::fileExists(path("user/import/a.zip.imported")));
    EXPECT_TRUE(platform::fileExists(path("user/import/b.ambrelpack.failed")));
    // Files with other extensions are neither installed nor marked.
    EXPECT_TRUE(platform::fileExists(path("user/import/c.txt")));
#ifndef _WIN32
    EXPECT_TRUE(platform::fileExists(path("user/import/A.ZIP"))) << "the extension is taken byte for byte";
#endif
    EXPECT_EQ(listedIds(), (std::vector<std::string>{"a", "alpha", "beta", "gamma"})) << "the new map is listed";

    openImportedPacks();
    EXPECT_TRUE(customMapsState().packInstalledText.empty()) << "nothing is taken twice";
    EXPECT_TRUE(customMapsState().packErrorText.empty());

    // This program offers no file picker, so the import key only reports an error.
    press(MenuSignals{.importKey = true});
    EXPECT_EQ(customMapsState().packErrorText, "A file picker is already open.") << "no picker in this program";
}

TEST_F(CustomMapsMenuTest, ASecondPackOfAnInstalledNameInstallsOnce) {
    writeMap("src/maps", "Shared", kModeSolo);
    std::string error;
    ASSERT_TRUE(platform::createDirectories(path("user/import")));
    test::StderrCapture quiet;
    // The same pack arrives twice under one file name. On the second pass the folder maps is
    // taken, so the map goes to maps_2.
    for (const char* folder : {"maps", "maps_2"}) {
        ASSERT_TRUE(exportPack(path("src/maps"), path("user/import/maps.zip"), error)) << error;
        openImportedPacks();
        EXPECT_EQ(customMapsState().packInstalledText, std::string("Installed: ") + folder);
        // In the second pass maps.zip.imported already exists from the first. The rename has to
        // replace it, or maps.zip would stay behind and be installed again.
        EXPECT_FALSE(platform::fileExists(path("user/import/maps.zip"))) << "marked over the older marker";
        EXPECT_TRUE(platform::fileExists(path("user/import/maps.zip.imported")));
        // Opening again with only the marked file present must install nothing and clear the
        // message.
        openImportedPacks();
        EXPECT_EQ(customMapsState().packInstalledText, "") << "installed once";
    }
    // Four openings but two installs: a third folder would mean that a marked pack had been taken
    // again.
    EXPECT_FALSE(platform::directoryExists(path("user/maps/maps_3")));
}

}  // namespace
}  // namespace ambrel::menu
