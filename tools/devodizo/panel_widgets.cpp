/*
 * Draws small ImGui widgets in immediate mode: each call draws its widget and reports a click or
 * change at once, and values are written back through references or pointers. The tool row's items
 * share one static ToolRow, whose rectangle and item height must be set before the items are
 * drawn. After drawing, each item moves the cursor to where the next one starts, so a row is built
 * just by calling the items in order.
 */
#include "tools/devodizo/panel_widgets.h"

#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

const ImVec4& kNote = kStatusNeutral;
const ImVec4 kOnButton(0.28f, 0.38f, 0.18f, 1.0f);
const ImVec4 kOnHovered(0.38f, 0.49f, 0.22f, 1.0f);
const ImVec4 kOnText(0.94f, 0.96f, 0.88f, 1.0f);
const ImVec4& kGreen = kStatusGreen;
const ImVec4& kAmber = kStatusAmber;
const ImVec4& kRed = kStatusRed;
const ImU32 kRowSeparator = IM_COL32(70, 84, 62, 255);
constexpr float kRowSpacing = 4.0f;

// Every tool row item ends so: the next item on the same line, centred in the row.
void nextRowItem(float spacing) {
    // SameLine settles x; y is then computed from the row itself, so items of different heights
    // cannot shift it. A row 44 high with items of 30 starts them 7 below its top.
    ImGui::SameLine(0.0f, spacing);
    const ToolRow& row = toolRow();
    const float top = row.min.y + ((row.max.y - row.min.y) - row.itemHeight) * 0.5f;
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top));
}

}  // namespace

void noteText(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kNote);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

bool sliderDouble(const char* label, double& value, float minimum, float maximum, const char* format) {
    auto v = static_cast<float>(value);
    // Returning before the write keeps the full 64-bit value while the slider is untouched.
    if (!ImGui::SliderFloat(label, &v, minimum, maximum, format)) return false;
    value = v;
    return true;
}

bool toggleButton(const char* label, bool on, const ImVec2& size) {
    if (!on) return ImGui::Button(label, size);
    ImGui::PushStyleColor(ImGuiCol_Button, kOnButton);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kOnHovered);
    ImGui::PushStyleColor(ImGuiCol_Text, kOnText);
    const bool clicked = ImGui::Button(label, size);
    // The count must match the three colours pushed above, or the style stack is left unbalanced.
    ImGui::PopStyleColor(3);
    return clicked;
}

void budgetBar(const char* label, double used, double limit) {
    char text[96];
    std::snprintf(text, sizeof text, "%s: %.0f / %.0f", label, used, limit);
    // A limit of zero or less keeps this empty green bar, which also avoids dividing by zero.
    float fraction = 0.0f;
    ImVec4 colour = kGreen;
    if (limit > 0.0) {
        const double f = used / limit;
        if (f > 1.0) {
            colour = kRed;
            fraction = 1.0f;
        } else {
            // Exactly 0.75 is already amber and exactly 1.0 still is; red starts above the limit,
            // with the bar held full while the text shows the real numbers.
            colour = f < 0.75 ? kGreen : kAmber;
            fraction = static_cast<float>(f);
        }
    }
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, colour);
    ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), text);
    ImGui::PopStyleColor();
}

bool positionField(const EditDoc& doc, double& x, double& z) {
    // Room for the label beside the field.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 90.0f);
    float values[2] = {static_cast<float>(x), static_cast<float>(z)};
    bool changed = false;
    if (ImGui::DragFloat2(ambrel::tr("Dónde"), values, 2.0f, -10000.0f, 10000.0f, "%.0f")) {
        x = values[0];
        z = values[1];
        changed = true;
    }
    // A last selected reference whose element is gone (the selection may outlive it) has no place.
    const bool known = !doc.selection.empty() && doc.isValid(doc.selection.back());
    ImGui::BeginDisabled(!known);
    // Testing known again keeps back() from being reached with an empty selection.
    if (ImGui::SmallButton(ambrel::tr("Donde está lo elegido")) && known) {
        const ElementTransform at = elementTransform(doc.doc, doc.selection.back());
        x = at.x;
        z = at.z;
        changed = true;
    }
    ImGui::EndDisabled();
    return changed;
}

ToolRow& toolRow() {
    static ToolRow row;
    return row;
}

bool toolRowButton(const char* label, bool on) {
    // The third argument leaves out whatever follows ## in the label, so a hidden ID does not
    // widen the button.
    const float width = ImGui::CalcTextSize(label, nullptr, true).x + 22.0f;
    const bool clicked = toggleButton(label, on, ImVec2(width, toolRow().itemHeight));
    nextRowItem(kRowSpacing);
    return clicked;
}

void toolRowSeparator() {
    nextRowItem(14.0f);
    const ToolRow& row = toolRow();
    // Half of the 14 pixel gap, so the line stands midway between its neighbours.
    const float x = ImGui::GetCursorScreenPos().x - 7.0f;
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, row.min.y + 9.0f), ImVec2(x, row.max.y - 9.0f), kRowSeparator, 1.0f);
}

void toolRowSlider(const char* id, float* value, float minimum, float maximum, const char* format, const char* tooltip,
                   float width, ImGuiSliderFlags flags) {
    const ToolRow& row = toolRow();
    ImGui::SetNextItemWidth(width);
    // A slider's height is the font size plus twice this padding, which brings it to the row's
    // item height: a font of 16 in a row of 30 gives 7.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, (row.itemHeight - ImGui::GetFontSize()) * 0.5f));
    ImGui::SliderFloat(id, value, minimum, maximum, format, flags);
    ImGui::PopStyleVar();
    if (tooltip != nullptr && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    nextRowItem(kRowSpacing);
}

}  // namespace am
