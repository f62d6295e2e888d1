#include "tools/devodizo/cards.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/icons.h"

namespace am {

namespace {

constexpr ImU32 kShapeColour = IM_COL32(110, 190, 90, 255);

// The length of the UTF-8 character its lead byte begins; 0 for a byte that begins none.
std::size_t utf8Length(unsigned char lead) {
    // The bounds beyond the bit masks drop bytes that valid UTF-8 does not contain: 0xC0 and 0xC1
    // would only begin overlong forms, and leads above 0xF4 would pass U+10FFFF. A continuation
    // byte (0x80 to 0xBF) matches no test and gives 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Draws one ground shape centred on m inside a square of side s. Everything is measured from the
// half extents d, so the shapes scale together: s = 100 gives d = (40, 26), a shape 80 wide and 52
// high.
void drawShape(ImDrawList* list, int shape, ImVec2 m, float s) {
    const ImVec2 d(0.4f * s, 0.26f * s);
    // hx and hy are half sizes, so the rectangle spreads evenly on both sides of the centre.
    const auto rect = [&](float hx, float hy, float rounding) {
        list->AddRectFilled(ImVec2(m.x - hx, m.y - hy), ImVec2(m.x + hx, m.y + hy), kShapeColour, rounding);
    };
    switch (shape) {
        case 0:
            rect(d.x, d.y, 3.0f);
            break;
        case 1:
            ImGuiCompat::AddEllipseFilled(list, m, d, kShapeColour);
            break;
        case 2:
            // Two crossing bars: the first has the full width and 0.38 of the height, the second
            // the full height and 0.22 of the width.
            rect(d.x, 0.38f * d.y, 0.0f);
            rect(0.22f * d.x, d.y, 0.0f);
            break;
        case 3:
            // Centre offset and radius add up to the full half width (0.55 + 0.45 = 1), so the
            // islands end where the rectangle would. With d.x = 40 they leave a gap of 8 pixels in
            // the middle, which the thin bar below bridges.
            ImGuiCompat::AddEllipseFilled(list, ImVec2(m.x - 0.55f * d.x, m.y), ImVec2(0.45f * d.x, 0.9f * d.y),
                                          kShapeColour);
            ImGuiCompat::AddEllipseFilled(list, ImVec2(m.x + 0.55f * d.x, m.y), ImVec2(0.45f * d.x, 0.9f * d.y),
                                          kShapeColour);
            rect(0.5f * d.x, 0.14f * d.y, 0.0f);
            break;
        default:
            // The stroke is centred on the ellipse, so half of its thickness lies outside: 0.82 +
            // 0.36 / 2 = 1 keeps the top and bottom of the ring at d.y. The 0 before the thickness
            // lets ImGui choose the number of segments.
            ImGuiCompat::AddEllipse(list, m, ImVec2(0.82f * d.x, 0.82f * d.y), kShapeColour, 0.0f, 0, 0.36f * d.y);
            rect(0.5f * d.x, 0.12f * d.y, 0.0f);
            break;
    }
}

}  // namespace

// Takes the whole character rather than the first byte, as a cut sequence would not draw as a
// letter. An empty name, a bad lead byte, a character cut short by the end of the name and a wrong
// continuation byte all give "?".
std::string cardInitial(const std::string& name) {
    if (name.empty()) return "?";
    const auto lead = static_cast<unsigned char>(name[0]);
    const std::size_t length = utf8Length(lead);
    if (length == 0 || length > name.size()) return "?";
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) return "?";
    }
    std::string initial = name.substr(0, length);
    // Upper-casing is done by hand on ASCII, so the result does not depend on the C locale.
    if (length == 1 && lead >= 'a' && lead <= 'z') initial[0] = static_cast<char>(lead - 'a' + 'A');
    // The Latin-1 small letters (U+00E0..U+00FE but the division sign) are their capitals + 0x20.
    const auto second = length == 2 ? static_cast<unsigned char>(name[1]) : 0;
    // For example "ñ" is C3 B1 and becomes C3 91, "Ñ". The range stops at 0xBE because the capital
    // of U+00FF lies outside Latin-1; letters beyond this block are returned unchanged.
    if (length == 2 && lead == 0xC3 && second >= 0xA0 && second <= 0xBE && second != 0xB7)
        initial[1] = static_cast<char>(second - 0x20);
    return initial;
}

// Looks up the fixed text, colour and sprouts of the mode and paints them over a plain button. The
// button keeps ImGui's own hover and press colours, since nothing drawn later covers its whole
// area.
bool modeCard(App&, int mode, float width, float height) {
    struct Sprout {
        float x, y, scale;
    };
    // sprouts says how many entries of the array are drawn; the unused ones are left zeroed.
    // Sprout offsets are in pixels from the centre of the picture area.
    struct Look {
        const char* title;
        bool translated;
        ImU32 accent;
        const char* description;
        int sprouts;
        Sprout sprout[3];
    };
    static constexpr Look kVs{"VS",
                              false,
                              IM_COL32(214, 92, 74, 255),
                              "Dos jugadores, uno contra el otro.",
                              2,
                              {{-18, 0, 0.8f}, {18, 0, 0.8f}, {}}};
    static constexpr Look kSolo{"Solo",
                                true,
                                IM_COL32(90, 140, 220, 255),
                                "Una misión para un jugador: capitán, nave, cebollas y un objetivo.",
                                1,
                                {{0, 0, 1.1f}, {}, {}}};
    static constexpr Look kCoop{"Coop",
                                true,
                                IM_COL32(110, 190, 90, 255),
                                "La misma misión, pero para dos jugadores a la vez.",
                                2,
                                {{-13, 0, 0.85f}, {13, 4, 0.85f}, {}}};
    static constexpr Look kCampaign{"Campaña",
                                    true,
                                    IM_COL32(225, 200, 90, 255),
                                    "Varios niveles (zonas) que se van abriendo, como la historia del juego.",
                                    3,
                                    {{-22, 6, 0.6f}, {0, -6, 0.6f}, {22, 6, 0.6f}}};
    const Look& look = mode == 1 ? kVs : mode == 2 ? kSolo : mode == 4 ? kCoop : kCampaign;

    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float f = ImGui::GetFontSize();
    // The button label is the same for every mode, so the mode number is what keeps the ids of
    // neighbouring cards apart.
    ImGui::PushID(mode);
    const bool clicked = ImGui::Button("##card", ImVec2(width, height));
    ImGui::PopID();
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(p, ImVec2(p.x + 6, p.y + height), look.accent, 4.0f, ImDrawFlags_RoundCornersLeft);
    const ImVec2 e(p.x + 52, p.y + height / 2 + 6);
    for (int i = 0; i < look.sprouts; ++i)
        drawSprout(list, ImVec2(e.x + look.sprout[i].x, e.y + look.sprout[i].y), look.sprout[i].scale);
    if (mode == 1) list->AddText(ImGui::GetFont(), 0.9f * f, ImVec2(e.x - 8, e.y - 34), look.accent, "vs");
    list->AddText(ImGui::GetFont(), 1.35f * f, ImVec2(p.x + 104, p.y + 16), IM_COL32(236, 230, 200, 255),
                  look.translated ? ambrel::tr(look.title) : look.title);
    // The text column starts 104 pixels in and keeps 12 free on the right, hence 116. The floor of
    // 40 keeps the wrap width positive on a very narrow card; 0 would turn wrapping off.
    list->AddText(ImGui::GetFont(), f, ImVec2(p.x + 104, p.y + 16 + 1.6f * f), IM_COL32(190, 190, 180, 255),
                  ambrel::tr(look.description), nullptr, std::max(width - 116, 40.0f));
    return clicked;
}

bool shapeButton(App&, const char* id, int shape, const char* label, float size) {
    // The group makes button and caption one item for the layout, so a caller can place the next
    // button beside it with SameLine.
    ImGui::BeginGroup();
    ImGui::PushID(id);
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Button("##shape", ImVec2(size, size));
    drawShape(ImGui::GetWindowDrawList(), shape, ImVec2(corner.x + size / 2, corner.y + size / 2), size);
    ImGui::PopID();
    const float labelWidth = ImGui::CalcTextSize(label).x;
    // A caption wider than the button starts at its left edge instead of moving further left, out
    // of the group.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max((size - labelWidth) / 2, 0.0f));
    ImGui::TextUnformatted(label);
    ImGui::EndGroup();
    return clicked;
}

// Measures each word at the full size and scales by the widest. With size 16, a wrap of 100 and a
// widest word of 120 the result is 16 * 99 / 120 = 13.2; a word of 200 would ask for 7.92 and gets
// the floor of 11.2.
float cardNameSize(const ImFont& font, float size, const std::string& name, float wrapWidth) {
    // Below this share of the panel's size a name no longer reads; a longer word is broken there.
    constexpr float kSmallestShare = 0.7f;
    float widest = 0.0f;
    std::size_t start = 0;
    while (start <= name.size()) {
        // The last word has no space after it, so npos is cut down to the length of the name.
        // start then becomes size + 1 and ends the loop, also for an empty name.
        const std::size_t end = std::min(name.find(' ', start), name.size());
        widest = std::max(widest, font.CalcTextSizeA(size, FLT_MAX, 0.0f, name.data() + start, name.data() + end).x);
        start = end + 1;
    }
    if (widest <= wrapWidth) return size;
    // A pixel to spare: the wrap sums the glyphs' advances, which do not scale exactly.
    return std::max(size * (wrapWidth - 1.0f) / widest, kSmallestShare * size);
}

// The button id is the same for each card, so the caller must push an id of its own around the
// call or cards in one window collide.
bool catalogCard(App&, unsigned int texture, const std::string& name, bool selected, float width, bool favourite) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float f = ImGui::GetFontSize();
    const float w = width;
    // A square for the picture plus room for two lines of name: a width of 100 at font size 13
    // gives a height of 138.
    const ImVec2 size(w, w + 2 * (f + 2) + 8);
    const bool clicked = ImGui::InvisibleButton("##card", size);
    // Asks about the last submitted item, so it has to follow the button directly.
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end(p.x + size.x, p.y + size.y);
    if (selected) {
        list->AddRectFilled(p, end, IM_COL32(74, 98, 42, 255), 8.0f);
        list->AddRect(p, end, IM_COL32(183, 207, 75, 255), 8.0f, 0, 2.0f);
    } else if (hovered) {
        list->AddRectFilled(p, end, IM_COL32(54, 64, 50, 255), 8.0f);
        list->AddRect(p, end, IM_COL32(120, 140, 100, 255), 8.0f, 0, 1.0f);
    } else {
        list->AddRectFilled(p, end, favourite ? IM_COL32(58, 66, 40, 255) : IM_COL32(42, 50, 40, 255), 8.0f);
    }
    const ImVec2 t0(p.x + 5, p.y + 5);
    const ImVec2 t1(p.x + w - 5, p.y + w - 5);
    const ImU32 light = IM_COL32(128, 140, 120, 255);
    const ImU32 dark = IM_COL32(88, 100, 82, 255);
    list->AddRectFilled(t0, t1, light, 6.0f);
    // Repaints the lower half with a gradient that starts in the colour of the plain fill, so no
    // seam shows at the middle.
    list->AddRectFilledMultiColor(ImVec2(t0.x, (t0.y + t1.y) / 2), t1, light, light, dark, dark);
    if (texture != 0) {
        // The integer is widened to pointer size first, which lets the cast work where ImTextureID
        // is a pointer.
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)), ImVec2(t0.x + 2, t0.y + 2),
                       ImVec2(t1.x - 2, t1.y - 2));
    } else {
        const std::string initial = cardInitial(name);
        const float big = 2.2f * f;
        const ImVec2 extent = ImGui::GetFont()->CalcTextSizeA(big, FLT_MAX, 0.0f, initial.c_str());
        list->AddText(ImGui::GetFont(), big, ImVec2((t0.x + t1.x - extent.x) / 2, (t0.y + t1.y - extent.y) / 2),
                      IM_COL32(30, 38, 28, 255), initial.c_str());
    }
    if (favourite) list->AddText(ImVec2(t1.x - f - 2, t0.y + 2), IM_COL32(255, 215, 80, 255), "*");
    const ImVec4 clip(p.x + 4, t1.y, p.x + w - 4, p.y + size.y - 3);
    const float wrap = w - 12;
    // The name is measured and drawn with the same font and wrap width, otherwise the computed
    // size would not match the line breaks. The clip rectangle keeps a long name from running out
    // of the card.
    list->AddText(ImGui::GetFont(), cardNameSize(*ImGui::GetFont(), f, name, wrap), ImVec2(p.x + 6, t1.y + 4),
                  selected ? IM_COL32(236, 244, 196, 255) : IM_COL32(205, 210, 195, 255), name.c_str(), nullptr, wrap,
                  &clip);
    return clicked;
}

}  // namespace am
