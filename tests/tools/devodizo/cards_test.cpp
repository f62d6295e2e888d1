// The map maker's shape buttons and catalogue cards: their clicks, the label's place and the
// initial a card without a picture shows.
#include "tools/devodizo/cards.h"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cfloat>
#include <functional>
#include <string>
#include <utility>

#include "maplib/document/text_table.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

TEST(CardInitial, IsTheFirstWholeCharacterInCapitals) {
    const struct {
        const char* name;
        const char* initial;
    } cases[] = {
        {"", "?"},
        {"hongo", "H"},
        {"7 rocas", "7"},
        {"\xC3\xB3valo", "\xC3\x93"},         // ó -> Ó
        {"\xC3\xB1u", "\xC3\x91"},            // ñ -> Ñ
        {"\xC3\xB7x", "\xC3\xB7"},            // the division sign has no capital
        {"\xC2\xBFqu\xC3\xA9?", "\xC2\xBF"},  // ¿
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5"},
        {"\xC3", "?"},  // cut short
        {"\x80x", "?"},
    };
    for (const auto& c : cases) EXPECT_EQ(cardInitial(c.name), c.initial) << c.name;
}

class Cards : public GuiFixture {
protected:
    App app_;
};

TEST_F(Cards, ACardIsClickedAsOneItemOfItsFullHeight) {
    int clicks = 0;
    ImRect card;
    const auto ui = [&] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(400, 400));
        ImGui::Begin("cards");
        if (catalogCard(app_, 0, "", true, 88.0f, true)) ++clicks;
        card = GImGui->LastItemData.Rect;
        ImGui::End();
    };
    frame(ui);
    const float f = ImGui::GetFontSize();
    EXPECT_FLOAT_EQ(card.GetWidth(), 88.0f);
    EXPECT_FLOAT_EQ(card.GetHeight(), 88.0f + 2 * (f + 2) + 8);
    ASSERT_TRUE(click("cards", "##card", ui));
    EXPECT_EQ(clicks, 1);
}

TEST_F(Cards, AShapeLabelWiderThanItsButtonStartsAtItsLeftEdge) {
    // The group spans the button and its label: a centred label lies within the button's width,
    // a wider one starts at the button's left edge and is the group's width.
    const auto group = [this](const char* label) {
        ImRect rect;
        float left = 0;
        frame([&] {
            ImGui::Begin("shapes");
            left = ImGui::GetCursorScreenPos().x;
            shapeButton(app_, "a", 4, label, 40.0f);
            rect = GImGui->LastItemData.Rect;
            ImGui::End();
        });
        return std::pair<float, ImRect>(left, rect);
    };
    const auto [wideLeft, wide] = group("Anillo de muchas letras");
    EXPECT_FLOAT_EQ(wide.Min.x, wideLeft);
    EXPECT_FLOAT_EQ(wide.GetWidth(), ImGui::CalcTextSize("Anillo de muchas letras").x);
    const auto [narrowLeft, narrow] = group("a");
    EXPECT_FLOAT_EQ(narrow.Min.x, narrowLeft);
    EXPECT_FLOAT_EQ(narrow.GetWidth(), 40.0f);
}

// Where the wrap of a card's name breaks its first line.
std::string firstLine(const ImFont& font, float size, const std::string& name, float wrapWidth) {
    const char* end =
        font.CalcWordWrapPositionA(size / font.FontSize, name.data(), name.data() + name.size(), wrapWidth);
    return std::string(name.data(), end);
}

TEST_F(Cards, ALongNameIsMadeSmallerUntilItsWordsAreWholeOnTheirLines) {
    const ImFont& font = *ImGui::GetIO().Fonts->Fonts[0];
    const float f = font.FontSize;
    const float word = font.CalcTextSizeA(f, FLT_MAX, 0.0f, "Extraordinary").x;
    const struct {
        const char* name;
        float wrap;
        const char* line;  // the first line as drawn, without the space it breaks at
        bool smaller;
    } cases[] = {
        {"Extraordinary Bolt", 0.85f * word, "Extraordinary", true},
        {"Extraordinary Bolt", word + 2.0f, "Extraordinary", false},
        {"Bolt", 0.85f * word, "Bolt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const float size = cardNameSize(font, f, c.name, c.wrap);
        EXPECT_EQ(size < f, c.smaller);
        EXPECT_EQ(firstLine(font, size, c.name, c.wrap), c.line);
    }
    // At the panel's own size the narrow card breaks inside the word.
    EXPECT_LT(firstLine(font, f, "Extraordinary Bolt", 0.85f * word).size(), std::string("Extraordinary").size());
}

TEST_F(Cards, AModeCardIsOneButtonAndAnUnknownCodeDrawsAsACampaign) {
    // The card's own shapes: what its draw call adds to the window's list.
    const auto card = [this](int mode, ImRect& rect, int& clicks) {
        int vertices = 0;
        const auto ui = [&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(320, 200));
            ImGui::Begin("modes");
            const int before = ImGui::GetWindowDrawList()->VtxBuffer.Size;
            if (modeCard(app_, mode, 300.0f, 118.0f)) ++clicks;
            vertices = ImGui::GetWindowDrawList()->VtxBuffer.Size - before;
            rect = GImGui->LastItemData.Rect;
            ImGui::End();
        };
        frame(ui);
        EXPECT_TRUE(clickScoped("modes", {mode, "##card"}, ui)) << mode;
        return vertices;
    };
    ImRect rect;
    int clicks = 0;
    const int campaign = card(8, rect, clicks);
    EXPECT_FLOAT_EQ(rect.GetWidth(), 300.0f);
    EXPECT_FLOAT_EQ(rect.GetHeight(), 118.0f);
    for (const int mode : {0, 16}) EXPECT_EQ(card(mode, rect, clicks), campaign) << mode;
    for (const int mode : {1, 2, 4}) EXPECT_NE(card(mode, rect, clicks), campaign) << mode;
    EXPECT_EQ(clicks, 6);
}

}  // namespace
}  // namespace am::test
