// The setup menus' pointer: a click on a drawn box of the new-game menu sets that row's value or
// starts the run; a pointer over a captain tile selects it, a click confirms it.
#include <gtest/gtest.h>

#include "game/custom/current_custom_map.h"
#include "game/custom/vs_map_selection.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_context.h"
#include "game/port/coop_state.h"
#include "game/port/menus/captain_select.h"
#include "game/port/menus/new_game_menu.h"
#include "game/port/menus/randomizer_menu.h"
#include "game/port/menus/speedrun_menu.h"
#include "game/port/menus/vs_options_menu.h"
#include "game/port/randomizer_seed.h"
#include "game/screens/menu_pointer_hooks.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"
#include "tests/support/test_system.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"

namespace ambrel::menu {
namespace {

constexpr int kLayerWidth = 640, kLayerHeight = 480;

struct FakePointer {
    bool click = false;
    bool hover = false;
    float x = 0, y = 0;
};
FakePointer gPointer;

int nearest(float x, float y, const zen::PointerTarget* t, const std::uint8_t* enabled, int count, int) {
    for (int i = 0; i < count; ++i) {
        if (x >= t[i].x0 && x < t[i].x1 && y >= t[i].y0 && y < t[i].y1) {
            return enabled == nullptr || enabled[i] != 0 ? i : -1;
        }
    }
    return -1;
}

class MenuPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPointer = {};
        savedDrawable_[0] = gl::drawableWidth();
        savedDrawable_[1] = gl::drawableHeight();
        gl::drawableWidth() = kLayerWidth;
        gl::drawableHeight() = kLayerHeight;
        gx::context().pointerInput = {[](float& x, float& y) {
                                          if (!gPointer.click) return false;
                                          x = gPointer.x;
                                          y = gPointer.y;
                                          return true;
                                      },
                                      [] { gPointer.click = false; },
                                      [](float& x, float& y) {
                                          if (!gPointer.hover) return false;
                                          x = gPointer.x;
                                          y = gPointer.y;
                                          return true;
                                      }};
        ASSERT_TRUE(view::beginVirtualScreen(kLayerWidth, kLayerHeight));
        zen::setMenuPointerHooks({nullptr, nearest, nearest, nullptr});
        captainMenuClock = [] { return std::uint32_t(0); };
        resetNewGameMenus();
        resetCaptainMenus();
        randomizer::setEnabledForNewRun(false);
    }
    void TearDown() override {
        zen::setMenuPointerHooks({});
        captainMenuClock = nullptr;
        resetNewGameMenus();
        resetCaptainMenus();
        coop::setCaptainFirstPlayer(0);
        gl::drawableWidth() = savedDrawable_[0];
        gl::drawableHeight() = savedDrawable_[1];
    }
    // A click at layer pixel (x, y).
    static void clickAt(int x, int y) { gPointer = {true, false, float(x) / kLayerWidth, float(y) / kLayerHeight}; }

    gx::ScopedContext context_;
    int savedDrawable_[2] = {};
};

TEST_F(MenuPointerTest, AClickOnANewGameBoxSetsItsRowAndOnStartStartsTheRun) {
    const int cx = kLayerWidth / 2, cy = kLayerHeight / 2;
    openNewGameMenu();
    clickAt(cx + 115, cy - 126 + 70 + 10);  // Game mode: Permadeath
    newGameInput();
    EXPECT_FALSE(gPointer.click) << "the click is taken";
    EXPECT_EQ(newGameMenu().row, kNewGameMode);
    EXPECT_EQ(newGameMenu().mode, 1);
    EXPECT_TRUE(newGameMenu().open);

    randomizer::setEnabledForNewRun(true);
    clickAt(cx - 155, cy - 126 + 140 + 10);  // skip tutorial "-": fixed in a randomizer game
    newGameInput();
    EXPECT_EQ(newGameMenu().row, kNewGameMode) << "a disabled box takes no click";

    clickAt(cx, cy + 90);  // Start
    newGameInput();
    EXPECT_FALSE(newGameMenu().open);
    EXPECT_EQ(newGameResult(), 2);
}

TEST_F(MenuPointerTest, AClickOnAPlayersBoxChoosesThatOptionAndCommitsIt) {
    MenuHooks hooks;
    hooks.readSignals = [] {
        MenuSignals s;
        s.confirm = true;  // the click's confirm, as the program's signals have it
        return s;
    };
    hooks.setCoopPlayers = [](int) {};
    setMenuHooks(hooks);
    const float savedAspect = gl::sceneTarget().aspect;
    gl::sceneTarget().aspect = 4.0f / 3.0f;  // a 640 x 480 screen
    openPlayers();
    ASSERT_EQ(playersMenu().cursor, kPlayersOne);
    clickAt(320 - 85 + 20, 240);  // inside the co-op box
    playersInput();
    EXPECT_EQ(playersResult(), 2);
    gl::sceneTarget().aspect = savedAspect;
    setMenuHooks({});
}

TEST_F(MenuPointerTest, APointerOverACaptainTileSelectsItAndAClickConfirms) {
    openCaptainSelect();
    // The grid as the captain select draws it on a 640 x 480 layer: window 620 wide, 389 high.
    const int x = kLayerWidth / 2 - 310, y = kLayerHeight / 2 - 389 / 2;
    drawCaptainGrid(x, y, 0, 0, "");
    int tx = 0, ty = 0;
    ASSERT_TRUE(captainTilePosition(3, x, y, tx, ty));
    captainMenuClock = [] { return std::uint32_t(1000); };  // past the opening guard
    gPointer = {false, true, float(tx + 50) / kLayerWidth, float(ty + 50) / kLayerHeight};
    captainSelectInput();
    EXPECT_EQ(captainSelect().selected, 3);
    EXPECT_TRUE(captainSelect().open);
    clickAt(tx + 50, ty + 50);
    captainSelectInput();
    EXPECT_EQ(captainSelectResult(), 1);
    EXPECT_EQ(coop::captainOf(0), 3);
}

TEST_F(MenuPointerTest, AClickOnAVersusRuleStepsItAndOnThePlayAreaPlays) {
    std::int32_t rules[kVsRows] = {};
    static std::int32_t* gRules = nullptr;
    gRules = rules;
    MenuHooks hooks;
    hooks.vsSetting = [](int row) { return &gRules[row]; };
    setMenuHooks(hooks);
    openVsOptions({VsMapEntry{"", "Arena", "", "", ""}});
    VsOptionsMenu& m = vsOptionsMenu();
    m.layerWidth = kLayerWidth;
    m.layerHeight = kLayerHeight;
    m.hasPlayArea = true;
    m.playX0 = 300, m.playY0 = 420, m.playX1 = 340, m.playY1 = 440;
    // The rules column of a 640 x 480 layer: w = 616, a = 272, from x 324 to 596.
    const int rowX = 400, durationY = 240 - 138 + 34 + 10;
    gPointer = {false, true, float(rowX) / kLayerWidth, float(240 - 138 + 34 * 3 + 10) / kLayerHeight};
    vsOptionsStep({});
    EXPECT_EQ(m.row, 3) << "the pointer over a row moves the cursor";
    clickAt(rowX, durationY);
    vsOptionsStep({});
    EXPECT_EQ(m.row, 1);
    EXPECT_EQ(rules[1], 1) << "a click steps the row up";
    test::TempFolder folder;
    test::ScopedTestSystem system;
    ASSERT_TRUE(test::writeBuildableArena(folder.dir()));
    clickAt(320, 430);
    {
        test::StderrCapture quiet;
        vsOptionsStep({});
    }
    EXPECT_EQ(vsOptionsResult(), 1) << "a click on the A picture plays";

    // Before its first draw the menu has no targets: a click is dropped, not left to a later menu.
    openVsOptions({VsMapEntry{"", "Arena", "", "", ""}});
    clickAt(rowX, durationY);
    vsOptionsInput();
    EXPECT_FALSE(gPointer.click);
    EXPECT_TRUE(vsOptionsMenu().open);
    EXPECT_EQ(rules[1], 1);
    arenaStore = ArenaStore{};
    vs::vsMapSelection = {};
    setMenuHooks({});
}

// The older click path of a 480-high screen: on the randomizer's option rows the right part steps
// the value, the seed row's click starts the code entry (which then takes the typed text), and on
// the speedrun menu a click confirms the row under it.
TEST_F(MenuPointerTest, OlderClicksActOnTheRandomizerAndSpeedrunRows) {
    static const char* gTyped = "";
    MenuHooks hooks;
    hooks.takeTypedText = [] {
        const char* t = gTyped;
        gTyped = "";
        return t;
    };
    hooks.speedrunSetting = [](SpeedrunSetting) {
        static std::int32_t shown = 1;  // the rules were seen: the menu opens on its main screen
        return &shown;
    };
    setMenuHooks(hooks);
    const float savedAspect = gl::sceneTarget().aspect;
    gl::sceneTarget().aspect = 4.0f / 3.0f;  // a 640 x 480 screen, centre 320
    openRandomizerSettings();
    const int before = randomizer::optionValue(1);
    clickAt(320 + 200, 37 + 32 + 10);  // row 1, right part
    randomizerInput();
    EXPECT_EQ(randomizerMenu().row, 1);
    EXPECT_EQ(randomizer::optionValue(1), (before + 1) % randomizer::optionValueCount(1));
    clickAt(320 + 100, 37 + 32 + 10);  // row 1, left part
    randomizerInput();
    EXPECT_EQ(randomizer::optionValue(1), before);
    clickAt(100, 37 + 32 * kRandomizerSeedRow + 10);
    randomizerInput();
    EXPECT_TRUE(randomizerMenu().entryActive) << "a click on the seed row confirms it";
    gTyped = "ab-1";
    randomizerInput();
    EXPECT_STREQ(randomizerMenu().entry, "AB-1");
    endRandomizerTextEntry();
    clickAt(320, 345);
    randomizerInput();
    EXPECT_EQ(randomizerResult(), 1) << "Continue";

    ASSERT_TRUE(openSpeedrunMenu());
    ASSERT_EQ(speedrunMenu().screen, SpeedrunScreen::Main);
    clickAt(320, 89 + 44 * kRowHowItWorks + 10);
    speedrunInput();
    EXPECT_EQ(speedrunMenu().row, kRowHowItWorks);
    EXPECT_EQ(speedrunMenu().screen, SpeedrunScreen::HowItWorks);
    resetSpeedrunMenu();
    gl::sceneTarget().aspect = savedAspect;
    setMenuHooks({});
}

}  // namespace
}  // namespace ambrel::menu
