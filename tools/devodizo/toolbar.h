#pragma once
// The editor's vertical toolbar: eleven tool buttons in three groups, each with its icon, short
// name, digit key and tooltip, and the tool ids the tool panels and the view's tools use.
#include <imgui.h>

#include <array>
#include <string>

#include "tools/devodizo/icons.h"

namespace am {

// The field `tool` of the App.
enum ToolId : int {
    kToolMove = 0,
    kToolPlace = 1,
    kToolGround = 2,
    kToolRelief = 3,
    kToolZone = 4,
    kToolPaint = 5,
    kToolWater = 6,
    kToolWalls = 7,
    kToolRamps = 8,
    kToolDecorate = 9,
    kToolStrokes = 10,
};

struct ToolButton {
    int tool;
    const char* title;  // Spanish; translated when drawn
    const char* text;
    bool needsEditableGround;
    Icon icon;
    int key;  // the digit that selects the tool, -1 for none
};

inline constexpr std::size_t kToolButtonCount = 11;
// In display order; the short names are a second list in the same order.
const std::array<ToolButton, kToolButtonCount>& toolButtons();
const std::array<const char*, kToolButtonCount>& toolShortNames();
// The translated tooltip of a row: title, key in brackets when it has one, then the text.
std::string toolTooltip(std::size_t row);

// The tool's name (Spanish, as stored); any other id names tool 0.
const char* toolName(int id);

// A rectangle of the screen as its minimum corner and size.
struct ScreenRect {
    ImVec2 min;
    ImVec2 size;
};

}  // namespace am
