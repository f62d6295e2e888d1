#pragma once
// The editor's status bar along the bottom of the window: the current tool with its hint and the
// mouse controls on the left; the map-size budget, the save state, the selection count and the
// point under the mouse on the right (App::drawStatusBar). The pieces below are its rules.
#include <imgui.h>

#include <cstddef>
#include <string>

namespace am {

// The game's vertex budget for one map.
inline constexpr std::size_t kMapVertexBudget = 250000;
// The bar's height at the bottom of the work area; the panels above end this much higher.
inline constexpr float kStatusBarHeight = 30.0f;

// The size budget's filled part: its width out of `barWidth` and its colour.
struct BudgetFill {
    float width = 0.0f;
    ImU32 colour = 0;
};
BudgetFill sizeBudgetFill(std::size_t vertices, float barWidth);

// The save state's translated text and colour. `savedAt` is −1 before the first save of this run.
struct SaveState {
    std::string text;
    ImU32 colour = 0;
};
SaveState saveState(bool hasPath, bool unsaved, double savedAt, double now);

}  // namespace am
