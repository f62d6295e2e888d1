/*
 * Draws the status bar through an ImGui draw list, placing items from the right edge inwards and
 * clipping the tool hint on the left to the space they leave. The running position r links the
 * items: each one moves it left by its own width, draws there and adds a separator, so the order
 * of the blocks is their order from right to left. The rules for the size bar and the save text
 * sit in two functions that draw nothing.
 */
#include "tools/devodizo/status_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/icons.h"

namespace am {

namespace {

const ImU32 kBackground = IM_COL32(24, 28, 25, 255);
const ImU32 kTopLine = IM_COL32(60, 72, 58, 255);
const ImU32 kSeparator = IM_COL32(80, 92, 76, 255);
const ImU32 kDim = IM_COL32(150, 158, 140, 255);
const ImU32 kBright = IM_COL32(214, 216, 200, 255);
const ImU32 kWarning = IM_COL32(245, 194, 71, 255);
const ImU32 kBudgetBack = IM_COL32(50, 58, 48, 255);
const ImU32 kBudgetGood = IM_COL32(146, 214, 94, 255);
const ImU32 kBudgetOver = IM_COL32(245, 102, 76, 255);
const ImU32 kToolIcon = IM_COL32(183, 207, 75, 255);
constexpr float kBudgetWidth = 90.0f;
constexpr float kBudgetHeight = 8.0f;
constexpr float kBudgetRounding = 4.0f;
constexpr float kRightMargin = 12.0f;
constexpr float kItemGap = 22.0f;
constexpr double kNearlyFull = 0.75;

}  // namespace

// The width stops at the full bar, but the colour follows the uncapped share. On a bar of 90, a
// share of 0.5 fills 45 in the good colour, 0.8 fills 72 in the warning colour, and 1.2 fills all
// 90 in the over colour; exactly 1.0 is still a warning.
BudgetFill sizeBudgetFill(std::size_t vertices, float barWidth) {
    const double used = static_cast<double>(vertices) / static_cast<double>(kMapVertexBudget);
    BudgetFill fill;
    fill.width = barWidth * static_cast<float>(std::min(used, 1.0));
    fill.colour = used < kNearlyFull ? kBudgetGood : used <= 1.0 ? kWarning : kBudgetOver;
    return fill;
}

// The order of the tests matters: a map without a path reports that first, whatever the other
// values. A negative savedAt gives the plain saved text without an age.
SaveState saveState(bool hasPath, bool unsaved, double savedAt, double now) {
    if (!hasPath) return {ambrel::tr("Sin guardar"), kWarning};
    if (unsaved) return {ambrel::tr("Cambios sin guardar"), kWarning};
    if (savedAt < 0) return {ambrel::tr("Guardado"), kDim};
    // Only whole minutes count: 59 seconds give 0 and 150 seconds give 2.
    const double minutes = std::trunc((now - savedAt) / 60.0);
    // The negated test also catches NaN, along with a clock that reads earlier than savedAt.
    if (!(minutes > 0)) return {ambrel::tr("Guardado ahora mismo"), kDim};
    char text[64];
    // The cap keeps the conversion to int in range. The translated text is the format itself, so
    // it must keep its one %d.
    std::snprintf(text, sizeof text, ambrel::tr("Guardado hace %d min"), static_cast<int>(std::min(minutes, 1e9)));
    return {text, kDim};
}

void App::drawStatusBar(float x, float y, float w, float h) {
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    const bool open = ImGui::Begin("##status", nullptr, flags);
    // Begin has taken the padding by now; popping before the early return keeps push and pop
    // balanced on both paths.
    ImGui::PopStyleVar();
    if (!open) {
        ImGui::End();
        return;
    }
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ImVec2(x, y), ImVec2(x + w, y + h), kBackground);
    list->AddLine(ImVec2(x, y), ImVec2(x + w, y), kTopLine);
    const float f = ImGui::GetFontSize();
    const float textY = y + (h - f) / 2.0f;

    // The left edge of what is placed so far; the next item ends here.
    float r = x + w - kRightMargin;
    const auto separator = [&] {
        // The mark is drawn 8 pixels into the gap just opened, and the next item starts from the
        // gap's far side.
        r -= kItemGap;
        list->AddText(ImVec2(r + 8.0f, textY), kSeparator, "|");
    };
    const auto rightText = [&](const char* text, ImU32 colour) {
        // Moving r before drawing makes the text end where the previous gap began.
        r -= ImGui::CalcTextSize(text).x;
        list->AddText(ImVec2(r, textY), colour, text);
        separator();
    };

    // The figures are read only after a good preview; otherwise the bar is left out and the save
    // state moves to the right edge.
    if (previewOk()) {
        const auto vertices = static_cast<std::size_t>(previewStats()[0]);
        const float barTop = y + (h - kBudgetHeight) / 2.0f;
        const char* label = ambrel::tr("Tamaño");
        const float labelWidth = ImGui::CalcTextSize(label).x;
        // The item is the bar and its label 10 pixels to its left.
        r -= kBudgetWidth;
        const float barLeft = r;
        list->AddRectFilled(ImVec2(barLeft, barTop), ImVec2(barLeft + kBudgetWidth, barTop + kBudgetHeight),
                            kBudgetBack, kBudgetRounding);
        const BudgetFill fill = sizeBudgetFill(vertices, kBudgetWidth);
        if (fill.width > 0.0f) {
            list->AddRectFilled(ImVec2(barLeft, barTop), ImVec2(barLeft + fill.width, barTop + kBudgetHeight),
                                fill.colour, kBudgetRounding);
        }
        // The bar is thin: its whole column of the status bar shows the figures.
        if (ImGui::IsMouseHoveringRect(ImVec2(barLeft, y), ImVec2(barLeft + kBudgetWidth, y + h), false)) {
            ImGui::SetTooltip(ambrel::tr("Tamaño del mapa para el juego: %zu de %zu vértices"), vertices,
                              kMapVertexBudget);
        }
        r -= 10.0f + labelWidth;
        list->AddText(ImVec2(r, textY), kDim, label);
        separator();
    }

    const SaveState state = saveState(!doc.path.empty(), doc.modified, lastSaveTime, clockSeconds());
    rightText(state.text.c_str(), state.colour);

    if (!doc.selection.empty()) {
        char text[64];
        if (doc.selection.size() == 1) {
            // The single text is passed as data, while the plural below is itself a format whose
            // translations must keep the %zu.
            std::snprintf(text, sizeof text, "%s", ambrel::tr("1 cosa elegida"));
        } else {
            std::snprintf(text, sizeof text, ambrel::tr("%zu cosas elegidas"), doc.selection.size());
        }
        rightText(text, kBright);
    }

    // As the last right-hand item it can come and go with the cursor without shifting the others.
    if (cursorOnGround) {
        char text[128];
        std::snprintf(text, sizeof text, "X %.0f   Z %.0f   %s %.0f", static_cast<double>(cursorPos.x),
                      static_cast<double>(cursorPos.z), ambrel::tr("Altura"), static_cast<double>(cursorPos.y));
        rightText(text, kDim);
    }

    // The left part never runs under the right-hand items.
    list->PushClipRect(ImVec2(x, y), ImVec2(std::max(r - 8.0f, x), y + h), true);
    drawIcon(list, ImVec2(x + 18.0f, y + h / 2.0f), 7.0f, Icon::Move, kToolIcon);
    const std::string left =
        toolName(tool) + ":  " + toolHint() + "     " +
        ambrel::tr(camera.topView
                       ? "Botón derecho o central: desplazar · Rueda: acercar"
                       : "Botón derecho: girar · Central: desplazar · Rueda: acercar · Derecho + WASD: volar");
    list->AddText(ImVec2(x + 34.0f, textY), kBright, left.c_str());
    list->PopClipRect();
    ImGui::End();
}

}  // namespace am
