/*
 * Rebuilds a few newer Dear ImGui calls on the internals of the older release. The separator and
 * the image button go through the current window's layout and id functions, while the ellipses lay
 * points in a draw list's path and then stroke or fill it. The key queries turn a key into an
 * index of the KeysDown array, and the two name lookups search one shared table.
 */
#include "tools/common/imgui_compat.h"

#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace ImGuiCompat {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The names are string literals, so the pointer GetKeyName returns stays valid for the whole run.
struct KeyNameEntry {
    Key key;
    const char* name;
};

// 1.91's names of the keys above, in the order of their values.
constexpr KeyNameEntry kKeyNames[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::Num0, "0"},
    {Key::Enter, "Enter"},
    {Key::LeftBracket, "["},
    {Key::RightBracket, "]"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "PageUp"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "PageDown"},
    {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"},
    {Key::DownArrow, "DownArrow"},
    {Key::UpArrow, "UpArrow"},
    {Key::LeftCtrl, "LeftCtrl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftSuper, "LeftSuper"},
    {Key::RightCtrl, "RightCtrl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightSuper, "RightSuper"},
};

// Index into KeysDown, or -1 for None and for values outside the array. The key queries test for
// -1 first, so an invalid key reads as not pressed.
int keyIndex(Key key) {
    const int index = static_cast<int>(key);
    return index > 0 && index < IM_ARRAYSIZE(ImGuiIO::KeysDown) ? index : -1;
}

// Leaves the outline in the list's current path; the caller must stroke or fill it straight away,
// which also clears the path for the next shape.
void ellipsePath(ImDrawList* list, const ImVec2& center, const ImVec2& radius, float rot, int segments) {
    // The larger radius decides the automatic count, so the long side of a thin ellipse stays
    // smooth.
    if (segments <= 0) segments = list->_CalcCircleAutoSegmentCount(std::max(radius.x, radius.y));
    const float c = std::cos(rot);
    const float s = std::sin(rot);
    // Stops one step short of the full turn: 4 segments give 0, 90, 180 and 270 degrees. The
    // closing edge comes from the stroke's closed flag or the fill, so the first point is not
    // repeated.
    for (int i = 0; i < segments; ++i) {
        const float a = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
        const float x = radius.x * std::cos(a);
        const float y = radius.y * std::sin(a);
        // Scaled first, then turned. With radii 10 and 5 and a quarter turn, the first point (10,
        // 0) lands at (0, 10) from the centre, so the long axis runs vertically.
        list->PathLineTo(ImVec2(center.x + x * c - y * s, center.y + x * s + y * c));
    }
}

}  // namespace

// Shared by every separator in the process; a change stays in force until it is set back.
SeparatorTextStyle& separatorTextStyle() {
    static SeparatorTextStyle style;
    return style;
}

void SeparatorText(const char* label) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const SeparatorTextStyle& own = separatorTextStyle();
    // Text from "##" on is not shown, but the whole label still makes the id below.
    const char* labelEnd = ImGui::FindRenderedTextEnd(label);
    const ImVec2 labelSize = ImGui::CalcTextSize(label, labelEnd, false);
    const ImVec2 pos = window->DC.CursorPos;
    const float width = ImGui::GetContentRegionAvail().x;
    const float height = std::max(labelSize.y + own.padding.y * 2.0f, own.borderSize);
    const ImRect box(pos, ImVec2(pos.x + width, pos.y + height));
    // Moves the layout cursor, which is why the position was read earlier. It runs before the
    // clipping test so that a separator scrolled out of view still takes up its height.
    ImGui::ItemSize(ImVec2(width, height), style.FramePadding.y);
    if (!ImGui::ItemAdd(box, window->GetID(label))) return;

    // Without visible text the gap is 0 wide, and the line runs unbroken across the width.
    const float textWidth = labelSize.x > 0.0f ? labelSize.x + own.padding.x * 2.0f : 0.0f;
    // For a width of 200, text 60 wide and padding 20, the gap is 100: alignment 0 starts it at
    // the left edge, 0.5 at 50. The clamp keeps a label wider than the window from starting left
    // of it.
    const float textX = pos.x + std::max(0.0f, (width - textWidth) * own.align.x);
    const float lineY = pos.y + std::round((height - own.borderSize) * own.align.y);
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Separator);
    ImDrawList* list = window->DrawList;
    if (own.borderSize > 0.0f) {
        if (textX > pos.x) list->AddRectFilled(ImVec2(pos.x, lineY), ImVec2(textX, lineY + own.borderSize), color);
        const float after = textX + textWidth;
        if (after < box.Max.x) {
            list->AddRectFilled(ImVec2(after, lineY), ImVec2(box.Max.x, lineY + own.borderSize), color);
        }
    }
    const ImVec2 textPos(textX + (labelSize.x > 0.0f ? own.padding.x : 0.0f), pos.y + own.padding.y);
    ImGui::RenderText(textPos, label, labelEnd, false);
}

void AddEllipse(ImDrawList* list, const ImVec2& center, const ImVec2& radius, ImU32 col, float rot, int numSegments,
                float thickness) {
    // A fully transparent colour draws nothing, so the path is not even built.
    if ((col & IM_COL32_A_MASK) == 0) return;
    ellipsePath(list, center, radius, rot, numSegments);
    list->PathStroke(col, ImDrawFlags_Closed, thickness);
}

void AddEllipseFilled(ImDrawList* list, const ImVec2& center, const ImVec2& radius, ImU32 col, float rot,
                      int numSegments) {
    if ((col & IM_COL32_A_MASK) == 0) return;
    ellipsePath(list, center, radius, rot, numSegments);
    list->PathFillConvex(col);
}

bool ImageButton(const char* strId, ImTextureID textureId, const ImVec2& size, const ImVec2& uv0, const ImVec2& uv1,
                 const ImVec4& bgCol, const ImVec4& tintCol) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    // The id hashes the string with the window's id stack, so buttons sharing a texture stay
    // distinct, but two with the same string in one scope would clash.
    return ImGui::ImageButtonEx(window->GetID(strId), textureId, size, uv0, uv1, ImGui::GetStyle().FramePadding, bgCol,
                                tintCol);
}

bool IsKeyDown(Key key) {
    const int index = keyIndex(key);
    return index >= 0 && ImGui::IsKeyDown(index);
}

bool IsKeyPressed(Key key, bool repeat) {
    const int index = keyIndex(key);
    return index >= 0 && ImGui::IsKeyPressed(index, repeat);
}

bool IsKeyReleased(Key key) {
    const int index = keyIndex(key);
    return index >= 0 && ImGui::IsKeyReleased(index);
}

const char* GetKeyName(Key key) {
    for (const auto& entry : kKeyNames) {
        if (entry.key == key) return entry.name;
    }
    return "";
}

// Exact, case-sensitive match: "F5" gives Key::F5, while "f5" or an empty name gives None.
Key KeyFromName(std::string_view name) {
    for (const auto& entry : kKeyNames) {
        if (name == entry.name) return entry.key;
    }
    return Key::None;
}

}  // namespace ImGuiCompat
