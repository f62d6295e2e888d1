/*
 * Drives the versus options menu with named key presses and checks how its rows wrap, what confirm
 * does with a map that cannot be built, and when settings are saved. The fixture writes two custom
 * maps into a temporary folder and points the menu's hooks at plain variables, so a step shows up
 * in gRows, gMap and gSaves as well as in the menu's own state. The maps and hooks must exist
 * before the menu is opened, which is why SetUp opens it last.
 */
#include "game/port/menus/vs_options_menu.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/custom/current_custom_map.h"
#include "game/custom/vs_map_selection.h"
#include "maplib/document/map_json.h"
#include "platform/files.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::menu {
namespace {

// Entry 0 stays unused: row 0 is the map row, whose value is the id in gMap, and the settings hook
// returns null for it.
std::int32_t gRows[kVsRows] = {};
std::string gMap;
int gSaves = 0;

MenuSignals sig(const char* k) {
    const std::string s = k;
    MenuSignals m;
    m.up = s == "up";
    m.down = s == "down";
    m.left = s == "left";
    m.right = s == "right";
    m.confirm = s == "confirm";
    m.back = s == "back";
    return m;
}

class VsOptionsMenuTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Two versus maps over the day's base stage: "ok" builds, "broken" loads but does not.
        system_.emplace();
        ASSERT_TRUE(test::writeCustomMapBaseStage(path("assets")));
        MapDoc doc = test::customArenaMapDoc();
        writeMap("ok", doc);
        // The file named here does not exist, so map.json still parses and the failure appears
        // only when the stage is built.
        doc.baseStage = "stages/none.ini";
        writeMap("broken", doc);
        for (std::int32_t& r : gRows) r = 0;
        gMap.clear();
        gSaves = 0;
        MenuHooks h;
        h.vsSetting = [](int row) { return row >= 1 && row < kVsRows ? &gRows[row] : nullptr; };
        h.vsMapSetting = [] { return &gMap; };
        h.saveSettings = [] { ++gSaves; };
        setMenuHooks(h);
        // The order fixes the map indices: "broken" is 1 and "ok" is 2, so one press of right from
        // the start selects the map that fails.
        openVsOptions({{"", "Vevoza Vaduv", "", "", ""}, {"broken", "Broken", "", "", ""}, {"ok", "Fine", "", "", ""}});
    }
    void TearDown() override {
        setMenuHooks({});
        vs::vsMapSelection = {};
        arenaStore = ArenaStore{};
        system_.reset();
        TempDirTest::TearDown();
    }
    void writeMap(const std::string& id, const MapDoc& doc) {
        ASSERT_TRUE(platform::createDirectories(path("user/maps/vs/" + id)));
        ASSERT_TRUE(platform::replaceFile(path("user/maps/vs/" + id + "/map.json"), writeMapJson(doc)));
    }
    // Each key is a menu step of its own, so a list of keys acts as separate presses, not as a
    // chord.
    void press(std::initializer_list<const char*> keys) {
        test::StderrCapture quiet;
        for (const char* k : keys) vsOptionsStep(sig(k));
    }

    // Optional, so that it can be created after the temporary folder and destroyed before the
    // folder goes.
    std::optional<test::ScopedTestSystem> system_;
};

TEST_F(VsOptionsMenuTest, EveryRowWrapsOverItsValues) {
    const int counts[kVsRows] = {3, 5, 2, 3, 4, 3, 4};  // the map row wraps over the map list
    for (int row = 0; row < kVsRows; ++row) {
        if (row > 0) {
            EXPECT_EQ(vsRowValueCount(row), counts[row]);
        }
        // Left from 0 wraps to the last value, and as many rights as there are values come full
        // circle: with 5 values, 0 goes to 4, and five rights end on 4 again.
        press({"left"});
        const int afterLeft = row == 0 ? vsOptionsMenu().mapIndex : gRows[row];
        EXPECT_EQ(afterLeft, counts[row] - 1) << "row " << row;
        for (int i = 0; i < counts[row]; ++i) press({"right"});
        EXPECT_EQ(row == 0 ? vsOptionsMenu().mapIndex : gRows[row], counts[row] - 1) << "row " << row;
        press({"down"});
    }
    EXPECT_EQ(vsOptionsMenu().row, 0);  // down from Pellets lands on Map
    press({"up"});
    EXPECT_EQ(vsOptionsMenu().row, kVsRows - 1);
    EXPECT_EQ(gMap, "ok");
}

TEST_F(VsOptionsMenuTest, AMapThatFailsToBuildKeepsTheMenuOpenOnTheMapRow) {
    // Down leaves the map row before confirm, so the row check below proves that the failure moved
    // the cursor back.
    press({"right", "down", "confirm"});
    EXPECT_EQ(gMap, "broken");
    EXPECT_TRUE(vsOptionsMenu().open);
    EXPECT_EQ(vsOptionsMenu().result, -1);
    EXPECT_EQ(vsOptionsMenu().row, kVsMapRow);
    EXPECT_EQ(vsOptionsMenu().message, "missing stages/none.ini (in assets/dataDir)");
    press({"right"});
    EXPECT_TRUE(vsOptionsMenu().message.empty());
    press({"confirm"});
    EXPECT_EQ(vsOptionsResult(), 1);
    EXPECT_EQ(vs::vsMapSelection.vsMapId, "ok");
    // One save in total over the failed and the successful confirm.
    EXPECT_EQ(gSaves, 1);
}

TEST_F(VsOptionsMenuTest, BackSavesTheChangedSettings) {
    // Back keeps the change and saves it; result 0 tells leaving apart from the 1 of a confirmed
    // start.
    press({"down", "right", "back"});
    EXPECT_EQ(gRows[1], 1);
    EXPECT_EQ(gSaves, 1);
    EXPECT_EQ(vsOptionsResult(), 0);
    EXPECT_FALSE(vsOptionsMenu().open);
}

}  // namespace
}  // namespace ambrel::menu
