/*
 * Tests the captain grid, the select screen built on it and the 3D previews in its tiles. The
 * first tests call the grid functions directly, with the number of custom characters supplied by a
 * hook. The select tests open the screen and pass it key signals together with a time, because
 * presses are ignored for a short while after opening. The preview tests swap in a renderer that
 * records shapes, viewports and cameras. Hooks, clock and the shown page are global, so both
 * fixtures reset them.
 */
#include "game/port/menus/captain_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/gx/frame/view_mapping.h"
#include "game/port/coop_state.h"
#include "game/port/run_mode.h"
#include "game/port/ui/menu_widgets.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/recording_graphics.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/shape_fixtures.h"

namespace ambrel::menu {
namespace {

// The hooks are lambdas without captures, so the values they answer with have to be globals that a
// test can change.
int gCustoms = 0;
bool gDuffoModel = false;

// Sets the one signal whose name matches. A misspelt name matches none and gives an empty input,
// so a test would see no movement, not an error.
MenuSignals key(const std::string& k) {
    MenuSignals s;
    s.up = k == "up";
    s.down = k == "down";
    s.left = k == "left";
    s.right = k == "right";
    s.confirm = k == "confirm";
    s.back = k == "back";
    s.previousPage = k == "prev";
    s.nextPage = k == "next";
    return s;
}

class CaptainSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCustoms = 0;
        gDuffoModel = false;
        MenuHooks h;
        h.customCharacterCount = [] { return gCustoms; };
        // The 2 is the model's kind, not a place in the grid, where Duffo's tile is index 1.
        h.hdModelFileExists = [](int kind) { return gDuffoModel && kind == 2; };
        setMenuHooks(h);
        // With the clock held at 0 the screen always opens at time 0, so the times passed to
        // captainSelectStep count from the opening.
        captainMenuClock = [] { return std::uint32_t(0); };
        resetCaptainMenus();
    }
    void TearDown() override {
        resetCaptainMenus();
        setMenuHooks({});
        captainMenuClock = nullptr;
        // Confirming a captain writes to the co-op state, which would otherwise carry over into
        // the next test.
        coop::setCaptainFirstPlayer(0);
    }
    // Runs the keys on the grid from `from`; the selection reached.
    int walk(int from, std::initializer_list<const char*> keys) {
        int selected = from;
        // captainGridStep changes the selection in place, so each key starts from where the one
        // before it ended.
        for (const char* k : keys) captainGridStep(key(k), selected, false, 0);
        return selected;
    }
};

TEST_F(CaptainSelectTest, WithoutExtraCaptainsTheGridIsFiveTilesAndSporelet) {
    EXPECT_EQ(captainRowCount(), 2);
    EXPECT_EQ(captainTileHeight(), 120);
    // Works out to 260 + 129 = 389: the panel grows by the height of one extra row.
    EXPECT_EQ(260 + captainPanelExtraHeight(), 389);
    EXPECT_FALSE(captainAvailable(5)) << "the second game's characters need its data";
    int x = 0, y = 0;
    ASSERT_TRUE(captainTilePosition(9, 0, 0, x, y));
    // A tile alone in its row is centred: (620 - 104) / 2 = 258. It lies one row pitch of 129
    // below the first row at 84.
    EXPECT_EQ(x, (620 - 104) / 2);
    EXPECT_EQ(y, 84 + 129);
    ASSERT_TRUE(captainTilePosition(4, 0, 0, x, y));
    // Columns are 113 apart and start at 32, so the fifth tile is at 32 + 452 = 484.
    EXPECT_EQ(x, 32 + 4 * 113);
}

TEST_F(CaptainSelectTest, ScriptedMovesOverTheGrid) {
    struct Case {
        int customs, from;
        std::initializer_list<const char*> keys;
        int reached;
    };
    // Custom characters start at index 10, five to a page. With seven, page 1 holds 10 to 14 and
    // page 2 holds 15 and 16. Index 13 is in column 3, which page 2 lacks, so the move is clamped
    // to 16. Five steps right from 10 pass 14 and reach 15 on the next page.
    const Case cases[] = {
        {0, 4, {"right"}, 0},   // Blue wraps to Vellick
        {0, 0, {"left"}, 4},    //
        {0, 3, {"down"}, 9},    // the only tile of row 1
        {0, 9, {"down"}, 9},    // no row below: stays
        {0, 9, {"up"}, 0},      // column 0 of row 0
        {0, 0, {"up"}, 0},      // no wrap upwards
        {3, 9, {"down"}, 10},   // the custom row
        {3, 10, {"left"}, 12},  // wraps within the custom row
        {7, 13, {"next"}, 16},  // same column of the next page, clamped to the last
        {7, 16, {"next"}, 11},  // page 2 wraps to page 1, same column
        {7, 10, {"right", "right", "right", "right", "right"}, 15},  // across pages
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        gCustoms = c.customs;
        // The shown page is kept between calls, so it must be set to the starting tile's page
        // before each case.
        followCaptainPage(c.from);
        EXPECT_EQ(walk(c.from, c.keys), c.reached);
    }
}

TEST_F(CaptainSelectTest, SevenCustomCharactersMakeTwoPagesWithArrows) {
    gCustoms = 7;
    // Seven characters at five a page fill one page and leave two for the second.
    EXPECT_EQ(captainPageCount(), 2);
    followCaptainPage(15);
    EXPECT_EQ(captainPage(), 1);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(captainTilePosition(15, 0, 0, x0, y0));
    ASSERT_TRUE(captainTilePosition(16, 0, 0, x1, y1));
    EXPECT_FALSE(captainTilePosition(10, 0, 0, x1, y1)) << "page 1's tiles are not shown on page 2";
    // (629 - 565) / 2 = 32, as if five tiles were shown; the two that remain are not centred.
    EXPECT_EQ(x0, (629 - 5 * 113) / 2) << "a short last page keeps the full page's left edge";
    int left = 0, right = 0, row = 0, height = 0;
    EXPECT_TRUE(captainPageArrows(0, 0, left, right, row, height));
    // The custom row is the third one: 84 + 2 * 113 = 310. With it the rows are 113 apart instead
    // of 129.
    EXPECT_EQ(row, 84 + 2 * 113);
    EXPECT_EQ(height, 104);
}

TEST_F(CaptainSelectTest, DuffoIsRefusedWithoutHisModelAndTheResultSetsTheCaptain) {
    openCaptainSelect();
    // The screen opened at 0, so a press at 100 is dropped and the selection stays on the first
    // tile.
    captainSelectStep(key("right"), 100);  // inside the 250 ms guard
    EXPECT_EQ(captainSelect().selected, 0);
    const std::uint32_t t = 1000;
    captainSelectStep(key("right"), t);
    captainSelectStep(key("confirm"), t);
    EXPECT_TRUE(captainSelect().open) << "Duffo without his model stays unconfirmed";
    gDuffoModel = true;
    captainSelectStep(key("right"), t);  // Red
    captainSelectStep(key("confirm"), t);
    EXPECT_FALSE(captainSelect().open);
    EXPECT_EQ(captainSelectResult(), 1);
    EXPECT_EQ(coop::captainOf(0), 2);

    // The earlier confirm left the result at 1, so reading 0 here shows that leaving with back
    // reports its own result.
    openCaptainSelect();
    captainSelectStep(key("back"), t);
    EXPECT_EQ(captainSelectResult(), 0);
}

// Under an input replay the captain select reads the replay's pad records alone (no keyboard and
// no controller), and its opening guard runs on the replay's ticks.
TEST_F(CaptainSelectTest, UnderAReplayThePadRecordsDriveTheSelectOnTheReplaysTicks) {
    test::ScopedTestSystem system;
    // Static, so that the hook can add to it without capturing; it is cleared because a static
    // would keep its entries if the test ran again.
    static std::vector<std::pair<bool, int>> reads;
    reads.clear();
    // Starts from the hooks already set, so those that SetUp installed stay in place beside the
    // two added here.
    MenuHooks h = menuHooks();
    h.inputReplaying = [] { return true; };
    h.readSourceSignals = [](bool keyboard, int controllerPlayer, bool consolePad) {
        EXPECT_TRUE(consolePad);
        reads.emplace_back(keyboard, controllerPlayer);
        return key("confirm");
    };
    setMenuHooks(h);
    // The fixture's clock stands still at 0 and would never let the guard end; without it the time
    // follows the tick set below.
    captainMenuClock = nullptr;
    det::setCurrentTick(0);
    openCaptainSelect();
    const float tickMs = 1000.0f * det::fixedStep(gsys->frameRateMode);
    // Rounds up to the first tick at or past 250 ms. With a step of 1/30 s a tick is 33.3 ms and
    // 250 / 33.3 = 7.5, so 8 ticks: tick 7 (233 ms) is still inside and tick 8 (267 ms) is past.
    const auto guardTicks = std::uint32_t(std::ceil(250.0f / tickMs));
    det::setCurrentTick(guardTicks - 1);
    captainSelectInput();
    EXPECT_TRUE(captainSelect().open) << "still inside the guard";
    det::setCurrentTick(guardTicks);
    captainSelectInput();
    det::setCurrentTick(0);
    EXPECT_FALSE(captainSelect().open);
    EXPECT_EQ(captainSelectResult(), 1);
    // One read for each input call, including the one inside the guard, and both without keyboard
    // (false) or controller (-1).
    EXPECT_EQ(reads, (std::vector<std::pair<bool, int>>{{false, -1}, {false, -1}}));
}

// The grid and its previews over a headless renderer that records what it is handed.
class CaptainPreviewTest : public ambrel::test::ShapeTest {
protected:
    void SetUp() override {
        gPreview = load(ambrel::test::sampleModel().build(), "budls/nv3Model.mod");
        ASSERT_NE(gPreview, nullptr);
        savedGfx_ = gsys->gfx;
        gsys->gfx = &gfx;
        gfx.beginFrame();
        MenuHooks h;
        // Only Vellick has a preview model here.
        h.captainPreviewShape = [](int id) { return id == 0 ? gPreview : nullptr; };
        setMenuHooks(h);
        captainMenuClock = [] { return std::uint32_t(0); };
        gAsked.clear();
        // Records which portraits the grid asks for and returns an empty texture, so no art files
        // are needed.
        ui::artTexture = [](const char* name) {
            gAsked.emplace_back(name);
            return ui::ArtTexture{};
        };
        resetCaptainMenus();
    }
    void TearDown() override {
        ui::artTexture = nullptr;
        setMenuHooks({});
        captainMenuClock = nullptr;
        resetCaptainMenus();
        // The recording renderer is a member of this fixture and ends with it, so the system must
        // get its former renderer back first.
        gsys->gfx = savedGfx_;
    }
    static inline Shape* gPreview = nullptr;
    static inline std::vector<std::string> gAsked;
    ambrel::test::RecordingGraphics gfx;
    Graphics* savedGfx_ = nullptr;
};

TEST_F(CaptainPreviewTest, APreviewModelTakesThePortraitsPlaceAndIsDrawnInItsTile) {
    ASSERT_TRUE(view::menusWidened());
    EXPECT_TRUE(hasPreviewModel(0));
    EXPECT_FALSE(hasPreviewModel(1));
    drawCaptainGrid(0, 0, 0, 0, "hint");
    const auto asked = [](const char* name) { return std::find(gAsked.begin(), gAsked.end(), name) != gAsked.end(); };
    EXPECT_FALSE(asked("coop_vellick")) << "Vellick is drawn in 3D";
    EXPECT_TRUE(asked("coop_duffo")) << "a captain without a preview model keeps his portrait";

    // Drops what drawing the grid recorded, so that the counts below belong to the single preview.
    gfx.clearRecord();
    Camera* const before = gfx.currentCamera;
    drawCaptainPreview(0, 100, 60, 76, 640, 480, true);
    ASSERT_EQ(gfx.shapes.size(), 1u);
    EXPECT_EQ(gfx.shapes[0], gPreview);
    ASSERT_GE(gfx.viewports.size(), 2u);
    const RectArea area = gfx.viewports.front();
    // Positions are given in a 640 by 480 layer and scaled to the renderer's pixels. The tile
    // spans 100 to 196 across (96 wide) and 60 to 136 down (the 76 passed in).
    const int w = gfx.screenWidth, h = gfx.screenHeight;
    EXPECT_EQ(area.x1, 100 * w / 640);
    EXPECT_EQ(area.y1, 60 * h / 480);
    EXPECT_EQ(area.x2, 196 * w / 640);
    EXPECT_EQ(area.y2, 136 * h / 480);
    EXPECT_EQ(gfx.viewports.back().x2, w) << "the full screen again afterwards";
    // The preview uses a camera of its own, and whatever is drawn next relies on the former one
    // being current again.
    EXPECT_EQ(gfx.currentCamera, before);
    ASSERT_FALSE(gfx.cameras.empty());
    EXPECT_FLOAT_EQ(gfx.cameras.front()->fov, 30.0f);

    // No model, no renderer or an empty layer: nothing is drawn.
    gfx.clearRecord();
    drawCaptainPreview(1, 100, 60, 76, 640, 480, false);
    drawCaptainPreview(0, 100, 60, 76, 0, 480, false);
    // No captain has index 55; the hook answers null for it, as it does for index 1, and nothing
    // may be drawn.
    drawCaptainPreview(55, 100, 60, 76, 640, 480, false);
    EXPECT_TRUE(gfx.shapes.empty());
    EXPECT_TRUE(gfx.viewports.empty());
}

}  // namespace
}  // namespace ambrel::menu
