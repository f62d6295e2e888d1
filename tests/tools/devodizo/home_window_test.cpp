// The home window: its size, the mode cards leading to the new-map page, the blank map of the
// chosen size, shape and mode, and the templates each mode is offered.
#include "tools/devodizo/home_window.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <functional>
#include <string>

#include "maplib/document/text_table.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/status_colours.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

constexpr const char* kHome = "###welcome";

TEST(HomeWindowSizeTest, IsTheViewportLessAMarginWithinItsLimits) {
    const struct {
        ImVec2 viewport, window;
    } cases[] = {{{1920, 1080}, {1080, 900}}, {{800, 600}, {752, 552}}, {{500, 400}, {600, 540}}};
    for (const auto& c : cases) {
        const ImVec2 size = homeWindowSize(c.viewport);
        EXPECT_FLOAT_EQ(size.x, c.window.x) << c.viewport.x;
        EXPECT_FLOAT_EQ(size.y, c.window.y) << c.viewport.y;
    }
}

class HomeScreen : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        setDisplaySize(1024, 768);  // room for the whole page
        app_.screen = 2;
    }
    // The page's function, after the frames a new window takes to show at its size.
    std::function<void()> home() {
        const auto ui = [this] { app_.drawWelcome(); };
        frame(ui);
        frame(ui);
        return ui;
    }
    App app_;
};

TEST_F(HomeScreen, AModeCardLeadsToItsNewMapPageAndChangeModeBackToTheCards) {
    const auto ui = home();
    ASSERT_TRUE(clickScoped(childWindowName("/##home_left_"), {4, "##card"}, ui));
    EXPECT_EQ(app_.newMapMode, 4);
    ASSERT_TRUE(click(kHome, ambrel::tr("< Cambiar modo"), ui));
    EXPECT_EQ(app_.newMapMode, 0);
    frame(ui);  // the cards again
    ASSERT_TRUE(clickScoped(childWindowName("/##home_left_"), {1, "##card"}, ui));
    EXPECT_EQ(app_.newMapMode, 1);
    EXPECT_EQ(app_.screen, 2);
}

TEST_F(HomeScreen, TheModeCardsStandInTwoRowsSixPixelsApart) {
    const auto ui = home();
    const char* left = childWindowName("/##home_left_");
    ImVec2 centre[4];
    const int modes[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(findScopedItem(left, {modes[i], "##card"}, ui, centre[i])) << modes[i];
    // 118 pixels high; VS and Solo, then Coop and Campaign.
    EXPECT_FLOAT_EQ(centre[2].y - centre[0].y, 118.0f + 6.0f);
    EXPECT_FLOAT_EQ(centre[3].y, centre[2].y);
    EXPECT_FLOAT_EQ(centre[1].y, centre[0].y);
    EXPECT_FLOAT_EQ(centre[2].x, centre[0].x);
}

TEST_F(HomeScreen, TheChosenSizeAndModeShapeTheNewMap) {
    // Large: 1.5 × 3200 by 1.5 × 1800; the starter walls stay only for VS; solo and co-op maps
    // have story play, co-op with two captains, and only the chosen mode.
    const struct {
        int mode;
        const char* size;
        double halfWidth;
        bool walls;
        int captains;
    } cases[] = {{1, "Grande", 2400, true, 1}, {2, "Pequeño", 1200, false, 1}, {4, "Mediano", 1600, false, 2}};
    const auto ui = home();
    for (const auto& c : cases) {
        app_.screen = 2;
        app_.newMapMode = c.mode;
        frame(ui);
        ASSERT_TRUE(click(kHome, ambrel::tr(c.size), ui)) << c.size;
        ASSERT_TRUE(clickScoped(kHome, {"r", "##shape"}, ui)) << c.size;
        EXPECT_EQ(app_.screen, 3) << c.size;
        EXPECT_DOUBLE_EQ(app_.doc.doc.maxX, c.halfWidth) << c.size;
        EXPECT_EQ(!app_.doc.doc.walls.empty(), c.walls) << c.size;
        EXPECT_EQ(app_.doc.doc.modes, c.mode) << c.size;
        EXPECT_EQ(app_.doc.doc.story.enabled, c.mode != 1) << c.size;
        if (c.mode != 1) {
            EXPECT_EQ(app_.doc.doc.story.captainCount, c.captains) << c.size;
        }
        EXPECT_TRUE(app_.doc.undoStack.empty()) << c.size;
    }
}

TEST_F(HomeScreen, EachModeIsOfferedTheTemplatesThatSuitIt) {
    const auto ui = home();
    const struct {
        int mode;
        const char* id;
        bool shown;
    } cases[] = {{2, "dew", true}, {2, "meadow", false}, {4, "dew", false}, {4, "meadow", false}, {1, "meadow", true}};
    for (const auto& c : cases) {
        app_.newMapMode = c.mode;
        frame(ui);
        ImVec2 at;
        EXPECT_EQ(findScopedItem(kHome, {c.id, "..."}, ui, at), c.shown) << c.mode << " " << c.id;
    }
}

TEST_F(HomeScreen, TheBlankMapsSizeStandsBesideTheSizeButtonsAsAHint) {
    app_.newMapMode = 1;
    const auto ui = home();
    ImVec2 large;
    ASSERT_TRUE(findItem(kHome, ambrel::tr("Grande"), ui, large));
    frame(ui);
    const ImGuiWindow* window = ImGui::FindWindowByName(kHome);
    ASSERT_NE(window, nullptr);
    // Right of the 130-pixel "Grande" button, on its row, in the hints' colour.
    const ImU32 hint = ImGui::ColorConvertFloat4ToU32(kStatusNeutral);
    int hinted = 0;
    for (const ImDrawVert& vertex : window->DrawList->VtxBuffer) {
        if (vertex.pos.x > large.x + 65.0f && std::abs(vertex.pos.y - large.y) < 15.0f && vertex.col == hint) ++hinted;
    }
    EXPECT_GT(hinted, 0);
}

}  // namespace
}  // namespace am::test
