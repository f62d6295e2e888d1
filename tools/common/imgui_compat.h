#pragma once
// What the tools' interface takes from Dear ImGui 1.91 and the packaged 1.86 lacks: the separator
// with a text, rotated ellipses, keys looked up by name, and image buttons with ids of their own.
// Written against 1.86; each function keeps the 1.91 function's arguments and defaults.
#include <imgui.h>

#include <string_view>

namespace ImGuiCompat {

// The three style values of the separator with a text; 1.91's defaults.
struct SeparatorTextStyle {
    float borderSize = 3.0f;
    ImVec2 align{0.0f, 0.5f};
    ImVec2 padding{20.0f, 3.0f};
};
// The values in use in the current process (1.86's ImGuiStyle has no room for them).
SeparatorTextStyle& separatorTextStyle();

// A horizontal line across the window's content width with the label in it.
void SeparatorText(const char* label);

// Ellipses with radii along their own axes, turned by `rot` radians; 0 segments is automatic.
void AddEllipse(ImDrawList* list, const ImVec2& center, const ImVec2& radius, ImU32 col, float rot = 0.0f,
                int numSegments = 0, float thickness = 1.0f);
void AddEllipseFilled(ImDrawList* list, const ImVec2& center, const ImVec2& radius, ImU32 col, float rot = 0.0f,
                      int numSegments = 0);

// An image button identified by `strId` (not by its texture), padded by the style's FramePadding.
bool ImageButton(const char* strId, ImTextureID textureId, const ImVec2& size, const ImVec2& uv0 = ImVec2(0, 0),
                 const ImVec2& uv1 = ImVec2(1, 1), const ImVec4& bgCol = ImVec4(0, 0, 0, 0),
                 const ImVec4& tintCol = ImVec4(1, 1, 1, 1));

// Keys by name, for 1.91's ImGuiKey_ values. The values are the SDL scancodes (USB usage ids) by
// which 1.86's SDL backend indexes io.KeysDown.
enum class Key : int {
    None = 0,
    A = 4,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num1 = 30,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Num0,
    Enter = 40,
    Escape = 41,
    Backspace = 42,
    Tab = 43,
    Space = 44,
    LeftBracket = 47,
    RightBracket = 48,
    F1 = 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Insert = 73,
    Home = 74,
    PageUp = 75,
    Delete = 76,
    End = 77,
    PageDown = 78,
    RightArrow = 79,
    LeftArrow = 80,
    DownArrow = 81,
    UpArrow = 82,
    LeftCtrl = 224,
    LeftShift = 225,
    LeftAlt = 226,
    LeftSuper = 227,
    RightCtrl = 228,
    RightShift = 229,
    RightAlt = 230,
    RightSuper = 231,
};
bool IsKeyDown(Key key);
bool IsKeyPressed(Key key, bool repeat = true);
bool IsKeyReleased(Key key);
// 1.91's name of a key ("A", "F5", "Delete", "LeftCtrl"); "" for None or an unknown value.
const char* GetKeyName(Key key);
// The key of a 1.91 name; None when there is no such key.
Key KeyFromName(std::string_view name);

}  // namespace ImGuiCompat
