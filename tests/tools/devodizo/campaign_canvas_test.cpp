// The campaign's world map: picking, linking and dragging zones with the mouse, and removing a
// zone with everything that names it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "maplib/document/text_table.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// Drives the campaign canvas with simulated mouse input and checks what it does to the campaign
// data. SetUp places three zones, c exactly on top of a, with one path from a to b, and ui_ draws
// just the canvas in a borderless window that cannot move, so zone positions map to fixed pixels.
// Tests set the link source or the conditions directly in app_, then click, drag or call
// removeZone.
class CampaignCanvas : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        ambrel::setLanguageSpanish(0);
        setDisplaySize(800, 600);
        // No picture: the 4 x 3 stand-in fills the 400 x 300 canvas exactly.
        for (const auto& [id, x, y] : std::vector<std::tuple<const char*, double, double>>{
                 {"a", 0.25, 0.5}, {"b", 0.75, 0.5}, {"c", 0.25, 0.5}}) {
            ambrel::CampaignZone zone;
            zone.id = id;
            zone.x = x;
            zone.y = y;
            app_.campaign.zones.push_back(zone);
        }
        app_.campaign.paths = {{"a", "b"}};
    }
    // Pressing and releasing in separate frames lets Dear ImGui see both changes of the button.
    void clickAt(ImVec2 at) {
        moveMouse(at);
        frame(ui_);
        setMouseDown(true);
        frame(ui_);
        setMouseDown(false);
        frame(ui_);
    }
    App app_;
    std::function<void()> ui_ = [this] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(800, 600));
        ImGui::Begin("campaign", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        app_.drawCampaignCanvas(ImVec2(100, 100), ImVec2(400, 300));
        ImGui::End();
    };
    // The canvas starts at (100, 100) and measures 400 x 300, so a at (0.25, 0.5) lies at 100 +
    // 100 = 200 across and 100 + 150 = 250 down.
    const ImVec2 a_{200, 250}, b_{400, 250};
};

TEST_F(CampaignCanvas, LinkingTwoZonesTogglesTheirPathEitherWayAndAnythingElseCancels) {
    clickAt(a_);
    EXPECT_EQ(app_.selectedZone, 2);  // overlapping zones: the later one wins
    // This moves c to the canvas's left edge, so that clicks at a_ reach zone a.
    app_.campaign.zones[2].x = 0.0;   // out of the way

    app_.linkSourceZone = 1;
    clickAt(a_);
    EXPECT_TRUE(app_.campaign.paths.empty());  // (a, b) joined b and a
    EXPECT_TRUE(app_.campaignDirty);
    EXPECT_TRUE(app_.campaignCheckPending);
    EXPECT_EQ(app_.linkSourceZone, -1);
    // With the path gone the same click creates it again, now starting at the link source, b.
    app_.linkSourceZone = 1;
    clickAt(a_);
    ASSERT_EQ(app_.campaign.paths.size(), 1u);
    EXPECT_EQ(app_.campaign.paths[0].first, "b");
    EXPECT_EQ(app_.campaign.paths[0].second, "a");

    // The link source itself is selected and linking goes on; empty ground cancels it.
    app_.linkSourceZone = 1;
    clickAt(b_);
    EXPECT_EQ(app_.selectedZone, 1);
    EXPECT_EQ(app_.linkSourceZone, 1);
    clickAt(ImVec2(700, 550));  // outside the canvas too
    EXPECT_EQ(app_.linkSourceZone, -1);
    EXPECT_EQ(app_.selectedZone, 1);
    EXPECT_EQ(app_.campaign.paths.size(), 1u);
}

TEST_F(CampaignCanvas, AZoneDraggedPastTheEdgeStaysOnIt) {
    // The canvas ends at 500 across, so 560 is held at 1.0, while the height is taken as it is:
    // (200 - 100) / 300.
    drag(b_, ImVec2(560, 200), ui_, 6);
    EXPECT_DOUBLE_EQ(app_.campaign.zones[1].x, 1.0);
    EXPECT_NEAR(app_.campaign.zones[1].y, 100.0 / 300.0, 1e-6);
    EXPECT_TRUE(app_.campaignDirty);
    // Moving a zone needs saving but asks for no new readiness check, unlike linking.
    EXPECT_FALSE(app_.campaignCheckPending);
    EXPECT_EQ(app_.draggedCampaignItem, -1);
}

TEST_F(CampaignCanvas, RemovingAZoneClearsWhatNamesItButPartConditions) {
    app_.campaign.startZone = "b";
    app_.campaign.endingZone = "b";
    app_.campaign.paths.push_back({"c", "a"});
    app_.campaign.zones[0].unlock.all = {{"zone", 1, "b", -1}, {"part", 1, "b", -1}};
    app_.campaign.zones[2].unlock.any = {{"visited", 1, "b", -1}, {"zone", 1, "a", -1}};
    // Removing b moves c from index 2 to 1, so zones[1] below is c and the selection ends up on
    // it.
    app_.removeZone(1);
    ASSERT_EQ(app_.campaign.zones.size(), 2u);
    ASSERT_EQ(app_.campaign.paths.size(), 1u);
    EXPECT_EQ(app_.campaign.paths[0].first, "c");
    ASSERT_EQ(app_.campaign.zones[0].unlock.all.size(), 1u);
    EXPECT_EQ(app_.campaign.zones[0].unlock.all[0].type, "part");
    ASSERT_EQ(app_.campaign.zones[1].unlock.any.size(), 1u);
    EXPECT_EQ(app_.campaign.zones[1].unlock.any[0].id, "a");
    EXPECT_TRUE(app_.campaign.startZone.empty());
    EXPECT_TRUE(app_.campaign.endingZone.empty());
    EXPECT_EQ(app_.selectedZone, 1);
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].level, 1);
    EXPECT_EQ(app_.toasts[0].text, "Zone removed from the campaign (its folder stays on disk).");
    // An index past the end changes nothing.
    app_.removeZone(5);
    EXPECT_EQ(app_.campaign.zones.size(), 2u);
    app_.removeZone(1);
    app_.removeZone(0);
    EXPECT_EQ(app_.selectedZone, -1);
}

}  // namespace
}  // namespace am::test
