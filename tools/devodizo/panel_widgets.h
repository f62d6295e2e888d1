#pragma once
// The widgets every panel of the map maker shares: the muted note, the option button with an "on"
// state, the budget bar, the x/z position field and the items of the tool option row.
#include <imgui.h>

#include "maplib/history/edit_doc.h"

namespace am {

void noteText(const char* text);
bool toggleButton(const char* label, bool on, const ImVec2& size = ImVec2(0.0f, 0.0f));
// The catalogue's and the campaign's panels call the same two widgets by these names.
inline void hintText(const char* text) { noteText(text); }
inline bool accentButton(const char* label, bool on, const ImVec2& size = ImVec2(0.0f, 0.0f)) {
    return toggleButton(label, on, size);
}
// A slider over a document's 64-bit value through a 32-bit copy, written back only on a change.
bool sliderDouble(const char* label, double& value, float minimum, float maximum, const char* format);
void budgetBar(const char* label, double used, double limit);
// Edits a ground position; true when it changed. The button takes the last selected element's.
bool positionField(const EditDoc& doc, double& x, double& z);

// The tool option row the items below are drawn in: its rectangle and its items' height.
struct ToolRow {
    ImVec2 min;
    ImVec2 max;
    float itemHeight = 30.0f;
};
ToolRow& toolRow();
bool toolRowButton(const char* label, bool on);
void toolRowSeparator();
void toolRowSlider(const char* id, float* value, float minimum, float maximum, const char* format, const char* tooltip,
                   float width, ImGuiSliderFlags flags = 0);

}  // namespace am
