// The view's bar of recent placements and the quick placement menu: where their tiles and slots
// go, and what a press on them chooses.
#include "tools/devodizo/recent_placements.h"

#include <gtest/gtest.h>

#include <string>

#include "maplib/document/map_doc.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

using Key = ImGuiCompat::Key;

TEST(RecentBarLayoutTest, TilesStandInARowBeforeTheCatalogueButtonAtTheImagesFoot) {
    struct Case {
        std::size_t count;
        float hint;
        float width, buttonX;  // the button from the bar's left edge
    };
    // 56 n + e + 136 across; with no tiles the hint and 20 pixels take their room.
    const Case cases[] = {{10, 300, 696, 574}, {1, 300, 192, 70}, {0, 150, 306, 184}};
    for (const Case& c : cases) {
        const RecentBarLayout l = recentBarLayout(c.count, c.hint, ImVec2(100, 50), ImVec2(1000, 700));
        EXPECT_FLOAT_EQ(l.bar.size.x, c.width) << c.count;
        EXPECT_FLOAT_EQ(l.bar.min.x, 600 - c.width / 2) << c.count;
        EXPECT_FLOAT_EQ(l.bar.min.y, 750 - 76) << c.count;
        ASSERT_EQ(l.tiles.size(), c.count);
        if (c.count > 0) {
            EXPECT_FLOAT_EQ(l.tiles.back().min.x, l.bar.min.x + 10 + 56 * (c.count - 1));
        }
        EXPECT_FLOAT_EQ(l.catalogButton.min.x - l.bar.min.x, c.buttonX) << c.count;
        EXPECT_FLOAT_EQ(l.catalogButton.min.y, l.bar.min.y + 7) << c.count;
    }
    EXPECT_EQ(tileCaption("Piedra grande"), "Piedr");
    EXPECT_EQ(tileCaption("Ala"), "Ala");
}

TEST(QuickMenuRingTest, TheSlotPointedAtRoundsHalfwayAnglesUpAndTheCentreIsNone) {
    const ImVec2 c(400, 300);
    struct Case {
        ImVec2 pointer;
        int count, slot;
    };
    const Case cases[] = {
        {{400, 200}, 2, 0}, {{400, 400}, 2, 1},  {{500, 300}, 2, 1},  // right of the centre: halfway, the next
        {{300, 300}, 2, 0}, {{410, 310}, 2, -1}, {{400, 200}, 8, 0},  // within 26 pixels: none
        {{500, 300}, 8, 2}, {{329, 229}, 8, 7},  {{500, 300}, 0, -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(quickMenuSlotAt(c, k.pointer, k.count), k.slot)
            << k.pointer.x << "," << k.pointer.y << " of " << k.count;
    }
    const ImVec2 top = quickMenuSlotCentre(c, 0, 2);
    const ImVec2 bottom = quickMenuSlotCentre(c, 1, 2);
    EXPECT_NEAR(top.x, 400, 1e-3);
    EXPECT_NEAR(top.y, 190, 1e-3);
    EXPECT_NEAR(bottom.y, 410, 1e-3);
}

class RecentPlacementsTest : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        for (int i = 9; i >= 0; --i) {
            app_.config.placeRecents.push_back("9|objects/rock" + std::to_string(i) + ".mod|Piedra " +
                                               std::to_string(i));
        }
        app_.doc.reset(ambrel::MapDoc(), path("map/map.json"));
        app_.screen = 3;
        step();
        step();
    }
    void step() {
        now_ += 16;
        frame(ui_);
    }
    void clickAt(ImVec2 at) {
        moveMouse(at);
        step();
        setMouseDown(true);
        step();
        setMouseDown(false);
        step();
    }
    ImVec2 imagePos() const { return ImVec2(app_.viewRect.x, app_.viewRect.y); }
    ImVec2 imageSize() const { return ImVec2(app_.viewRect.z, app_.viewRect.w); }
};

TEST_F(RecentPlacementsTest, TenRecentPlacementsGiveTenTilesAndAPressOnlyChoosesOne) {
    app_.tool = kToolPlace;
    step();
    const RecentBarLayout bar = recentBarLayout(10, 0, imagePos(), imageSize());
    const ScreenRect& last = bar.tiles[9];
    clickAt(ImVec2(last.min.x + 25, last.min.y + 25));
    EXPECT_EQ(app_.place.model, "objects/rock0.mod");
    EXPECT_EQ(app_.tool, kToolPlace);
    EXPECT_FALSE(app_.placeDragArmed);
    EXPECT_TRUE(app_.doc.doc.props.empty());  // the bar takes the click from the tool
    const ScreenRect& button = bar.catalogButton;
    clickAt(ImVec2(button.min.x + 50, button.min.y + 25));
    EXPECT_TRUE(app_.catalogOpen);
}

TEST_F(RecentPlacementsTest, ShiftAOpensARingOfTheNewestEightAndAClickChoosesAndPlaces) {
    const ImVec2 centre(imagePos().x + 500, imagePos().y + 300);
    moveMouse(centre);
    setKeyDown(Key::LeftShift, true);
    setKeyDown(Key::A, true);
    step();
    setKeyDown(Key::A, false);
    setKeyDown(Key::LeftShift, false);
    step();
    ASSERT_TRUE(app_.quickMenuOpen);
    // Of eight slots the last is up and to the left; with ten it would be further round.
    clickAt(quickMenuSlotCentre(centre, 7, kQuickMenuSlots));
    EXPECT_FALSE(app_.quickMenuOpen);
    EXPECT_EQ(app_.place.model, "objects/rock2.mod");
    EXPECT_EQ(app_.tool, kToolPlace);
    EXPECT_TRUE(app_.doc.doc.props.empty());  // the menu's click reaches no tool

    app_.quickMenuOpen = true;
    app_.quickMenuPos = centre;
    clickAt(ImVec2(centre.x + 10, centre.y));  // the centre: no choice
    EXPECT_FALSE(app_.quickMenuOpen);
    EXPECT_EQ(app_.place.model, "objects/rock2.mod");
}

}  // namespace
}  // namespace am::test
