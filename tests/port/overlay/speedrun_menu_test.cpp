/*
 * Steps the speedrun menu with key names and checks its screens, cursor, settings, reset key
 * capture, practice day and records. Settings and bindings live in globals here that the menu
 * reaches through hooks, while practice day and records belong to the speedrun module. Signals
 * move the cursor, but the capture reads raw key state from the hooks, so those tests set globals
 * and then step a frame. Save folder and records point into a temporary directory.
 */
#include "game/port/menus/speedrun_menu.h"

#include <gtest/gtest.h>

#include <map>

#include "game/port/card/memory_card_folders.h"
#include "game/port/speedrun_records.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::menu {
namespace {

std::map<SpeedrunSetting, std::int32_t> gSettings;
int gKey = 0, gButton = -1, gPressedKey = 0, gSaves = 0;
bool gEscape = false, gDelete = false, gHeld = false;

MenuSignals sig(const char* k) {
    const std::string s = k;
    MenuSignals m;
    m.up = s == "up";
    m.down = s == "down";
    m.left = s == "left";
    m.right = s == "right";
    m.confirm = s == "confirm";
    m.back = s == "back";
    m.erase = s == "erase";
    m.exportSplits = s == "export";
    return m;
}

class SpeedrunMenuTest : public test::TempDirTest {
protected:
    void SetUp() override {
        test::TempDirTest::SetUp();
        // The base class has to run first because path() lies in its directory. The variable is
        // set before the save folder is reset and the records erased, so that the erase below is
        // meant for the test's folder.
        env_.set("AMBREL_SAVE_DIR", path("save"));
        card::resetSaveFolderForTests();
        gSettings = {{SpeedrunSetting::IntroHidden, 1},
                     {SpeedrunSetting::Category, 0},
                     {SpeedrunSetting::SplitsShown, 4},
                     {SpeedrunSetting::LiveSplit, 0},
                     {SpeedrunSetting::HideClock, 0}};
        gKey = 30, gButton = -1, gPressedKey = 0, gSaves = 0;
        gEscape = gDelete = gHeld = false;
        MenuHooks h;
        // A map's elements keep their address when others are added, so the menu can write through
        // this pointer. A setting not listed above would start at 0.
        h.speedrunSetting = [](SpeedrunSetting w) { return &gSettings[w]; };
        h.saveSettings = [] { ++gSaves; };
        h.resetBinding = [](bool pad) { return pad ? gButton : gKey; };
        // The conditional yields the variable itself, so a single assignment serves both bindings.
        h.setResetBinding = [](bool pad, int v) { (pad ? gButton : gKey) = v; };
        h.pressedScancode = [] { return gPressedKey; };
        h.escapePressed = [] { return gEscape; };
        h.deletePressed = [] { return gDelete; };
        h.confirmHeld = [] { return gHeld; };
        setMenuHooks(h);
        speedrun::eraseRecords();
        speedrun::setPracticeDay(0);
    }
    void TearDown() override {
        setMenuHooks({});
        resetSpeedrunMenu();
        speedrun::resetRecordsForTests();
        card::resetSaveFolderForTests();
        test::TempDirTest::TearDown();
    }
    test::ScopedEnv env_;
    void press(std::initializer_list<const char*> keys) {
        // A name that sig() does not know, such as the empty one, gives a frame without signals.
        for (const char* k : keys) speedrunStep(sig(k), 0);
    }
};

TEST_F(SpeedrunMenuTest, FirstOpeningShowsTheRulesOnceAndRowsWrap) {
    gSettings[SpeedrunSetting::IntroHidden] = 0;
    openSpeedrunMenu();
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::HowItWorks);
    // Opening the menu marks the rules as seen and saves at once, without waiting for the player
    // to confirm them.
    EXPECT_EQ(gSettings[SpeedrunSetting::IntroHidden], 1);
    EXPECT_EQ(gSaves, 1);
    // Confirm leaves the rules for the main screen, and up from its first row wraps to Settings,
    // the last.
    press({"confirm", "up"});
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::Main);
    EXPECT_EQ(speedrunMenu().row, kRowSettings);
    press({"confirm", "up"});  // Settings, up from Splits shown lands on Hide game clock
    EXPECT_EQ(speedrunMenu().row, kSpeedrunSettingsRows - 1);
    press({"down", "back"});
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::Main);
    EXPECT_EQ(speedrunMenu().row, kRowSettings);
    press({"back"});
    EXPECT_EQ(speedrunResult(), 2);
}

TEST_F(SpeedrunMenuTest, SplitsShownCyclesAndClamps) {
    openSpeedrunMenu();
    press({"up", "confirm"});  // Settings, cursor on Splits shown
    struct Step {
        const char* key;
        int before, after;
    };
    // The arrows stop at 1 and 10, while confirm counts up and goes from 10 back to 1.
    const Step steps[] = {{"left", 1, 1}, {"right", 10, 10}, {"confirm", 10, 1}, {"confirm", 3, 4}};
    for (const Step& s : steps) {
        gSettings[SpeedrunSetting::SplitsShown] = s.before;
        press({s.key});
        EXPECT_EQ(gSettings[SpeedrunSetting::SplitsShown], s.after) << s.key << " from " << s.before;
    }
}

TEST_F(SpeedrunMenuTest, ResetKeyCaptureWaitsForReleaseAndHonoursDeleteAndEscape) {
    openSpeedrunMenu();
    press({"up", "confirm", "down", "confirm"});  // Settings, Reset key, capture
    EXPECT_EQ(speedrunMenu().capture, SpeedrunCapture::Key);
    gHeld = true;
    gPressedKey = 40;  // the confirming key is still down: not taken
    press({""});
    EXPECT_EQ(gKey, 30);
    gHeld = false;
    // Key 40 is still reported in this frame, yet gKey stays 30 below: the frame that sees the
    // release just ends the wait and takes no key.
    press({""});  // released
    gPressedKey = 0;
    gEscape = true;
    press({""});
    EXPECT_EQ(speedrunMenu().capture, SpeedrunCapture::None);
    EXPECT_EQ(gKey, 30);
    gEscape = false;
    press({"confirm", ""});  // capture again, then the release frame
    gDelete = true;
    press({""});
    // Delete unbinds the key, stored as 0. The menu then waits for a release again, so the key
    // still held does not act on the menu.
    EXPECT_EQ(gKey, 0);
    EXPECT_TRUE(speedrunMenu().waitForRelease);
}

TEST_F(SpeedrunMenuTest, PracticeIsNotAvailableForFivePartsAndEraseNeedsRecords) {
    gSettings[SpeedrunSetting::Category] = 2;
    openSpeedrunMenu();
    // Two downs reach the practice row. Neither right nor confirm changes the day in category 2.
    press({"down", "down", "right", "confirm"});
    EXPECT_EQ(speedrun::practiceDay(), 0);
    gSettings[SpeedrunSetting::Category] = 0;
    press({"right"});  // day 1 is always accepted; day 2 needs its practice folder
    EXPECT_EQ(speedrun::practiceDay(), 1);
    press({"right"});
    // Day 2 has no practice folder in the fresh directory, so the step from day 1 goes round to 0,
    // which is off.
    EXPECT_EQ(speedrun::practiceDay(), 0);
    press({"down", "confirm", "erase"});
    // Without records erase asks nothing and the screen stays. Once they are valid, the same key
    // needs a confirm before they are gone.
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::BestTimes);
    press({"export"});
    EXPECT_STREQ(speedrunMenu().status, "Nothing to export: finish a run first");
    speedrun::recordsForUpdate().valid = true;
    press({"erase", "confirm"});
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::BestTimes);
    EXPECT_FALSE(speedrun::readRecords().valid);
}

TEST(SpeedrunTextTest, TimesNamesAndSumOfBest) {
    char text[32];
    // 3723456 ms are 1 h (3600000), 2 min (120000), 3 s and 456 ms.
    formatRunTime(3723456, text, sizeof text);
    EXPECT_STREQ(text, "1:02:03.456");
    formatRunTime(65001, text, sizeof text);
    EXPECT_STREQ(text, "1:05.001");
    EXPECT_STREQ(gamepadInputName(-1), "None");
    EXPECT_STREQ(gamepadInputName(20), "Touchpad");
    EXPECT_STREQ(gamepadInputName(1011), "R Trigger");
    EXPECT_STREQ(gamepadInputName(21), "Unknown");
    // A category number outside the known ones falls back to this name.
    EXPECT_STREQ(speedrunCategoryName(7), "All Parts");
    speedrun::SpeedrunRecords r;
    r.pbSplits = {{"Day 1", 1000}, {"Day 2", 2500}, {"Day 3", 4000}};
    r.best = {{"Day 2", 900}};
    // The splits are running totals, so the segments are 1000, 1500 and 1500. Day 2's best of 900
    // replaces its 1500, and days without a best keep the segment: 3400 in total.
    EXPECT_EQ(speedrun::sumOfBest(r), 1000u + 900u + 1500u);
}

}  // namespace
}  // namespace ambrel::menu
