// The side panel's tab bar below the scene: the selected elements, the map and the compile report.
#include <imgui.h>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am {

void App::drawSidePanelTabs() {
    if (!ImGui::BeginTabBar("##side_bottom_tabs")) return;
    doc.pruneSelection();
    if (!doc.selection.empty() && ImGui::BeginTabItem(ambrel::tr("Selección"))) {
        drawSelectionProperties();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(ambrel::tr("Informe"))) {
        drawCompileReport();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem(ambrel::tr("Mapa"))) {
        if (drawMissionSection()) doc.touch();
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

}  // namespace am
