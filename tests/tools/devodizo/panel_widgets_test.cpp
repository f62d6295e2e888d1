// The panels' shared widgets drawn on the window-less GUI fixture and read back as pixels.
#include "tools/devodizo/panel_widgets.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cstdlib>

#include "maplib/history/edit_doc.h"
#include "tests/tools/common/gui_fixture.h"

namespace am::test {
namespace {

class PanelWidgetsTest : public GuiFixture {
protected:
    // The colour at a point of the last frame.
    const std::uint8_t* pixelAt(const RgbaImage& image, ImVec2 at) {
        return &image.pixels[(static_cast<std::size_t>(at.y) * image.width + static_cast<std::size_t>(at.x)) * 4];
    }
    // Draws `widget` alone in a window and gives its rectangle.
    ImRect drawn(const std::function<void()>& widget) {
        ImRect rect;
        const auto ui = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
            ImGui::Begin("widgets", nullptr, ImGuiWindowFlags_NoDecoration);
            widget();
            rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
            ImGui::End();
        };
        frame(ui);
        frame(ui);
        return rect;
    }
};

TEST_F(PanelWidgetsTest, BudgetBarFillsByItsShareOfTheLimit) {
    const struct {
        double used;
        double limit;
        bool full;    // the bar's right end is filled too
        int fill[3];  // the bar's left end; -1: not filled
    } cases[] = {
        {10, 100, false, {145, 214, 94}},  // green under 75 %
        {75, 100, false, {245, 194, 71}},  // amber from 75 %
        {100, 100, true, {245, 194, 71}},  // amber up to the limit
        {130, 100, true, {245, 102, 77}},  // red and full over it
        {5, 0, false, {-1, -1, -1}},       // no limit: empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        const ImRect bar = drawn([&] { budgetBar("Piezas", c.used, c.limit); });
        const RgbaImage image = screenshot();
        const std::uint8_t* left = pixelAt(image, ImVec2(bar.Min.x + 2.0f, bar.Max.y - 3.0f));
        const std::uint8_t* right = pixelAt(image, ImVec2(bar.Max.x - 3.0f, bar.Max.y - 3.0f));
        for (int k = 0; k < 3; ++k) {
            if (c.fill[0] >= 0) {
                EXPECT_NEAR(left[k], c.fill[k], 2) << k;
            }
            if (c.full) {
                EXPECT_NEAR(right[k], c.fill[k], 2) << k;
            }
        }
        // The frame's dark background where the bar is not filled.
        if (c.fill[0] < 0) {
            EXPECT_LT(left[1], 100);
        }
        if (!c.full) {
            EXPECT_LT(right[1], 100);
        }
    }
}

TEST_F(PanelWidgetsTest, ToggleButtonShowsItsOnStateAndPositionFieldTakesTheSelection) {
    const ImRect on = drawn([] { toggleButton("on##t", true, ImVec2(60, 24)); });
    const RgbaImage image = screenshot();
    const std::uint8_t* p = pixelAt(image, ImVec2(on.Min.x + 3, on.Min.y + 3));
    EXPECT_NEAR(p[0], 71, 2);  // (0.28, 0.38, 0.18)
    EXPECT_NEAR(p[1], 97, 2);
    EXPECT_NEAR(p[2], 46, 2);

    EditDoc doc;
    ambrel::MapProp prop;
    prop.pos = {120, 0, -340};
    doc.doc.props.push_back(prop);
    double x = 5;
    double z = 6;
    bool changed = false;
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
        ImGui::Begin("position", nullptr, ImGuiWindowFlags_NoDecoration);
        changed = positionField(doc, x, z) || changed;
        ImGui::End();
    };
    frame(ui);
    frame(ui);
    // Nothing selected: the button is disabled.
    click("position", "At the selected item", ui);
    EXPECT_FALSE(changed);
    doc.selection.push_back(makeRef(ElementKind::Prop, 0));
    ASSERT_TRUE(click("position", "At the selected item", ui));
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(x, 120);
    EXPECT_DOUBLE_EQ(z, -340);

    // A last selected element that is gone gives no place: the button is disabled again.
    changed = false;
    doc.selection.push_back(makeRef(ElementKind::Prop, 7));
    click("position", "At the selected item", ui);
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(x, 120);
}

}  // namespace
}  // namespace am::test
