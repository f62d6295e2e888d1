// The menu bar's history button: the latest undo steps, and undoing back to a clicked one.
#include <algorithm>
#include <cstdio>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

constexpr int kHistoryEntries = 40;
const ImVec4 kDimText(0.59f, 0.62f, 0.56f, 1.0f);

}  // namespace

void App::drawHistory() {
    ImGui::BeginDisabled(doc.undoStack.empty());
    if (ImGui::Button("...##history", ImVec2(30.0f, 34.0f))) ImGui::OpenPopup("##history");
    ImGui::EndDisabled();
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", ambrel::tr("Historial: vuelve a cualquier paso anterior"));
    }
    if (!ImGui::BeginPopup("##history")) return;
    ImGui::TextColored(kDimText, "%s", ambrel::tr("Haz clic en un paso para deshacerlo (y todo lo que vino después)."));
    ImGui::Separator();
    const int n = static_cast<int>(doc.undoLabels.size());
    int undoSteps = 0;
    for (int i = 1; i <= std::min(n, kHistoryEntries); ++i) {
        const std::string& label = doc.undoLabels[static_cast<std::size_t>(n - i)];
        char text[160];
        std::snprintf(text, sizeof text, "%d.  %s", n - i + 1, label.empty() ? ambrel::tr("Cambio") : label.c_str());
        // The step's number keeps entries of equal labels apart.
        if (ImGui::Selectable(text)) undoSteps = i;
    }
    if (undoSteps > 0) {
        for (int i = 0; i < undoSteps; ++i) doc.undo();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

}  // namespace am
