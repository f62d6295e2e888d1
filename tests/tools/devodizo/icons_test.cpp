// The editor's icons, the icon header and the sprout emblem, drawn on the window-less GUI fixture.
#include "tools/devodizo/icons.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>

#include "tests/tools/common/gui_fixture.h"

namespace am::test {
namespace {

class IconsTest : public GuiFixture {
protected:
    // Runs `draw` in a window covering the screen, twice so that the window has settled.
    void inWindow(const std::function<void()>& draw) {
        const auto ui = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
            ImGui::Begin("icons", nullptr, ImGuiWindowFlags_NoDecoration);
            draw();
            ImGui::End();
        };
        frame(ui);
        frame(ui);
    }
    // The vertices one icon adds to the window's draw list, without anti-aliasing fringes.
    int verticesOf(int kind, float size) {
        int added = 0;
        inWindow([&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            list->Flags = ImDrawListFlags_None;
            const int before = list->VtxBuffer.Size;
            drawIcon(list, ImVec2(100, 100), size, static_cast<Icon>(kind), IM_COL32_WHITE);
            added = list->VtxBuffer.Size - before;
        });
        return added;
    }
    const std::uint8_t* pixelAt(const RgbaImage& image, ImVec2 at) {
        return &image.pixels[(static_cast<std::size_t>(at.y) * image.width + static_cast<std::size_t>(at.x)) * 4];
    }
};

TEST_F(IconsTest, EveryKindDrawsAndOthersDrawNothing) {
    for (int kind = 0; kind <= 16; ++kind) EXPECT_GT(verticesOf(kind, 12), 0) << kind;
    EXPECT_EQ(verticesOf(17, 12), 0);
    EXPECT_EQ(verticesOf(-1, 12), 0);
    // The drop: one convex shape of 21 arc points and its tip.
    EXPECT_EQ(verticesOf(static_cast<int>(Icon::Water), 12), 22);
}

TEST_F(IconsTest, StrokesAreNeverThinnerThanOneAndAHalfPixels) {
    EXPECT_FLOAT_EQ(iconThickness(5), 1.5f);
    EXPECT_FLOAT_EQ(iconThickness(12), 1.92f);
}

TEST_F(IconsTest, HeaderKeepsTheIconGapWithAnEmptyLabel) {
    ImRect header;
    ImGuiID id = 0;
    ImGuiID gapId = 0;
    inWindow([&] {
        iconHeader("", Icon::Creature);
        header = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        id = ImGui::GetItemID();
        gapId = ImGui::GetID("      ");
    });
    EXPECT_EQ(id, gapId);
    // The creature's body sits at the gap's centre in the text colour.
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 centre(header.Min.x + style.FramePadding.x + ImGui::GetFontSize() + 14.0f,
                        (header.Min.y + header.Max.y) * 0.5f);
    const RgbaImage image = screenshot();
    const std::uint8_t* pixel = pixelAt(image, centre);
    const ImVec4 text = style.Colors[ImGuiCol_Text];
    EXPECT_NEAR(pixel[0], text.x * 255.0f, 3);
    EXPECT_NEAR(pixel[1], text.y * 255.0f, 3);
    EXPECT_NEAR(pixel[2], text.z * 255.0f, 3);
}

TEST_F(IconsTest, SproutHasItsBaseStemAndLeaves) {
    inWindow([&] { drawSprout(ImGui::GetWindowDrawList(), ImVec2(160, 120), 2.0f); });
    const RgbaImage image = screenshot();
    const struct {
        ImVec2 at;
        int rgb[3];
    } cases[] = {
        {{160, 150}, {48, 75, 35}},     // the base, below the stem's foot
        {{160, 125}, {170, 196, 74}},   // the stem
        {{146, 94}, {103, 166, 67}},    // the left leaf's centre
        {{174, 102}, {225, 218, 111}},  // the right leaf's centre
    };
    for (const auto& c : cases) {
        const std::uint8_t* pixel = pixelAt(image, c.at);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixel[k], c.rgb[k], 3) << c.at.x << "," << c.at.y << " " << k;
    }
}

}  // namespace
}  // namespace am::test
