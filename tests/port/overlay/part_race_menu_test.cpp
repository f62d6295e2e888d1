/*
 * Drives the versus options menu through hooks that return pointers into globals here, so a test
 * sets a row by writing the global and sees in it what the menu stored. applyVersusOptions() turns
 * those rows into vs::rules(), and vsOptionsStep() changes them one signal at a time. Hooks, map
 * scan and rules outlive a test, so the fixture installs them before and clears them after.
 */
#include "game/port/menus/part_race_menu.h"

#include <gtest/gtest.h>

#include "game/port/versus_match.h"

namespace ambrel::menu {
namespace {

std::int32_t gRows[kVsRows] = {};
std::string gMap;
int gLimit = 100;

class PartRaceMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::int32_t& r : gRows) r = 0;
        gMap = "gone";
        gLimit = 100;
        MenuHooks h;
        // Row 0 and rows past the end have no integer setting and give null.
        h.vsSetting = [](int row) { return row >= 1 && row < kVsRows ? &gRows[row] : nullptr; };
        h.vsMapSetting = [] { return &gMap; };
        h.budletLimit = [] { return gLimit; };
        setMenuHooks(h);
        scanVersusMaps = [] {
            return std::vector<VsMapEntry>{{"", "Vevoza Vaduv", "", "", ""}, {"m1", "One", "", "", ""}};
        };
    }
    void TearDown() override {
        setMenuHooks({});
        scanVersusMaps = nullptr;
        vs::rules() = vs::Rules{};
    }
};

TEST_F(PartRaceMenuTest, OptionsBecomeTheMatchRules) {
    struct Case {
        int duration, bigPart, budlet, limit;
        float expectedDuration, expectedBigPart;
        int expectedBudlet;
    };
    // The budlet choice follows the limit: index 2 gives 30 under 60 and 40 under 80, and index 7
    // ends at 50 under 100, half the limit in these rows.
    const Case cases[] = {
        {0, 1, 2, 60, 300.0f, 150.0f, 30},     // minute 7 in a five-minute match comes at its middle
        {1, 1, 2, 80, 600.0f, 420.0f, 40},     // hard mode caps the creature limit at 80
        {0, 2, 0, 100, 300.0f, 0.0f, 25},      // from the start stays
        {0, 3, 1, 100, 300.0f, -1.0f, 40},     // none stays
        {9, -4, 7, 100, 1800.0f, 180.0f, 50},  // indexes are clamped into their tables
    };
    for (const Case& c : cases) {
        gRows[1] = c.duration;
        gRows[4] = c.bigPart;
        gRows[5] = c.budlet;
        gLimit = c.limit;
        applyVersusOptions();
        EXPECT_EQ(vs::rules().duration, c.expectedDuration);
        EXPECT_EQ(vs::rules().largePieceTime, c.expectedBigPart);
        EXPECT_EQ(vs::rules().creatureLimit, c.expectedBudlet);
    }
    gRows[2] = 1;
    gRows[3] = 2;
    gRows[6] = 3;
    applyVersusOptions();
    EXPECT_TRUE(vs::rules().rocketWin);
    EXPECT_EQ(vs::rules().rocketHp, 150.0f);
    EXPECT_EQ(vs::rules().pelletInterval, 0.0f);
}

TEST_F(PartRaceMenuTest, AMissingMapIdSelectsTheFirstEntryAndPelletsWrap) {
    openPartRace();
    EXPECT_EQ(vsOptionsMenu().mapIndex, 0);
    EXPECT_EQ(gMap, "");
    EXPECT_EQ(partRaceResult(), -1);
    MenuSignals left;
    left.left = true;
    vsOptionsStep(left);
    EXPECT_EQ(gMap, "m1");  // left on the first entry wraps to the last map
    gRows[6] = 3;
    // Up takes the cursor from the map row to the pellet row, so the next right changes gRows[6].
    MenuSignals up;
    up.up = true;
    vsOptionsStep(up);
    MenuSignals right;
    right.right = true;
    vsOptionsStep(right);
    EXPECT_EQ(gRows[6], 0);  // None wraps to Every 30 s
}

}  // namespace
}  // namespace ambrel::menu
