/*
 * Tests the GUI fixture itself together with the ImGuiCompat layer. One test drags a widget, saves
 * a screenshot and compares the decoded PNG with the pixels in memory; the other feeds keys and
 * clicks to image buttons. In both, a lambda builds the interface and writes positions, ids and
 * results to captured locals, so a frame has to run before the test can use them.
 */
#include "tests/tools/common/gui_fixture.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "maplib/image/png_decode.h"
#include "tools/common/imgui_compat.h"

namespace am::test {
namespace {

// Pixels that differ from the clear colour inside a box of the screenshot.
int paintedPixels(const RgbaImage& image, int x0, int y0, int x1, int y1) {
    // The box is half open: column x1 and row y1 aren't counted. It has to lie inside the image,
    // since nothing is clipped here.
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const auto* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // These values must stay equal to kClear in gui_fixture.cpp, or the whole background
            // counts as painted.
            if (p[0] != 30 || p[1] != 30 || p[2] != 36) ++count;
        }
    }
    return count;
}

class GuiFixtureTest : public GuiFixture {};

TEST_F(GuiFixtureTest, DraggingAWidgetChangesItAndTheScreenshotIsSaved) {
    float value = 0.0f;
    ImVec2 widgetMin;
    ImVec2 widgetMax;
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(10, 10));
        ImGui::SetNextWindowSize(ImVec2(300, 200));
        ImGui::Begin("Panel", nullptr, ImGuiWindowFlags_NoMove);
        ImGuiCompat::SeparatorText("Ajustes");
        ImGui::DragFloat("Paso", &value, 1.0f);
        widgetMin = ImGui::GetItemRectMin();
        widgetMax = ImGui::GetItemRectMax();
        ImGuiCompat::AddEllipseFilled(ImGui::GetWindowDrawList(), ImVec2(200, 150), ImVec2(30, 12),
                                      IM_COL32(103, 166, 67, 255), -0.55f);
        ImGui::End();
    };
    frame(ui);
    // Starts 40 pixels left of the centre, so the 60 pixel drag ends 20 pixels right of it.
    const ImVec2 start((widgetMin.x + widgetMax.x) / 2 - 40, (widgetMin.y + widgetMax.y) / 2);
    drag(start, ImVec2(start.x + 60, start.y), ui);
    // At a speed of 1 per pixel the value can approach 60, but ImGui ignores the first few pixels
    // as its drag threshold; the bound leaves room for that.
    EXPECT_GT(value, 20.0f);

    const std::string file = path("shot.png");
    ASSERT_TRUE(saveScreenshot(file));
    RgbaImage back;
    ASSERT_TRUE(decodePngFile(file, back));
    EXPECT_EQ(back.width, kWidth);
    EXPECT_EQ(back.height, kHeight);
    // No frame has run since the file was saved, so a second screenshot must give the same pixels.
    EXPECT_EQ(back.pixels, screenshot().pixels);
    // The leaf-coloured ellipse is drawn around its centre, and nothing lies outside the panel.
    const auto* centre = &back.pixels[(150u * kWidth + 200u) * 4];
    EXPECT_EQ(centre[0], 103);
    EXPECT_EQ(centre[1], 166);
    // The panel starts at row 10; rows 0 to 8 are examined.
    EXPECT_EQ(paintedPixels(back, 0, 0, kWidth, 9), 0);
    EXPECT_GT(paintedPixels(back, 10, 10, 310, 40), 100);
}

TEST_F(GuiFixtureTest, CompatLayerKeysAndImageButtonIds) {
    EXPECT_EQ(ImGuiCompat::KeyFromName("Delete"), ImGuiCompat::Key::Delete);
    EXPECT_STREQ(ImGuiCompat::GetKeyName(ImGuiCompat::Key::F5), "F5");
    EXPECT_EQ(ImGuiCompat::KeyFromName("Nope"), ImGuiCompat::Key::None);
    bool pressed = false;
    ImGuiID first = 0;
    ImGuiID second = 0;
    bool clicked = false;
    // Different from the fixture's font texture id, so the screenshot code would treat it as plain
    // white.
    const ImTextureID texture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(7));
    ImVec2 buttonCentre;
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("Keys");
        pressed = pressed || ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::Delete);
        // Two buttons of one texture are told apart by their ids.
        ImGuiCompat::ImageButton("a", texture, ImVec2(16, 16));
        first = ImGui::GetItemID();
        // The button stands before the || on purpose: the other way round it would no longer be
        // submitted once clicked is true.
        clicked = ImGuiCompat::ImageButton("b", texture, ImVec2(16, 16)) || clicked;
        second = ImGui::GetItemID();
        buttonCentre = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                              (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        ImGui::End();
    };
    // A frame with the key up comes first, so that the next one sees it go down.
    frame(ui);
    setKeyDown(ImGuiCompat::Key::Delete, true);
    frame(ui);
    EXPECT_TRUE(pressed);
    EXPECT_NE(first, second);
    moveMouse(buttonCentre);
    frame(ui);
    setMouseDown(true);
    frame(ui);
    setMouseDown(false);
    frame(ui);
    EXPECT_TRUE(clicked);
}

}  // namespace
}  // namespace am::test
