#include "game/port/menus/vs_options_menu.h"

#include <gtest/gtest.h>

#include "game/custom/current_custom_map.h"

namespace ambrel::menu {
namespace {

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

class VsOptionsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::int32_t& r : gRows) r = 0;
        gMap.clear();
        gSaves = 0;
        MenuHooks h;
        h.vsSetting = [](int row) { return row >= 1 && row < kVsRows ? &gRows[row] : nullptr; };
        h.vsMapSetting = [] { return &gMap; };
        h.saveSettings = [] { ++gSaves; };
        setMenuHooks(h);
        setArenaBuilder([](const CurrentCustomMap& map) {
            return map.id == "broken" ? std::string("no rocket on this map") : std::string();
        });
        currentCustomMap = CurrentCustomMap{};
        openVsOptions({{"", "Vevoza Vaduv", "", "", ""}, {"broken", "Broken", "", "", ""}, {"ok", "Fine", "", "", ""}});
    }
    void TearDown() override {
        setMenuHooks({});
        setArenaBuilder(nullptr);
        currentCustomMap = CurrentCustomMap{};
    }
    void press(std::initializer_list<const char*> keys) {
        for (const char* k : keys) vsOptionsStep(sig(k));
    }
};

TEST_F(VsOptionsMenuTest, EveryRowWrapsOverItsValues) {
    const int counts[kVsRows] = {3, 5, 2, 3, 4, 3, 4};  // the map row wraps over the map list
    for (int row = 0; row < kVsRows; ++row) {
        if (row > 0) {
            EXPECT_EQ(vsRowValueCount(row), counts[row]);
        }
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
    press({"right", "down", "confirm"});
    EXPECT_EQ(gMap, "broken");
    EXPECT_TRUE(vsOptionsMenu().open);
    EXPECT_EQ(vsOptionsMenu().result, -1);
    EXPECT_EQ(vsOptionsMenu().row, kVsMapRow);
    EXPECT_EQ(vsOptionsMenu().message, "no rocket on this map");
    press({"right"});
    EXPECT_TRUE(vsOptionsMenu().message.empty());
    press({"confirm"});
    EXPECT_EQ(vsOptionsResult(), 1);
    EXPECT_EQ(currentCustomMap.id, "ok");
    EXPECT_EQ(gSaves, 1);
}

TEST_F(VsOptionsMenuTest, BackSavesTheChangedSettings) {
    press({"down", "right", "back"});
    EXPECT_EQ(gRows[1], 1);
    EXPECT_EQ(gSaves, 1);
    EXPECT_EQ(vsOptionsResult(), 0);
    EXPECT_FALSE(vsOptionsMenu().open);
}

}  // namespace
}  // namespace ambrel::menu
