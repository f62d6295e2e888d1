// The "Mapa" tab: the map's name and author, the game modes it serves and a mission's rules.
#include <imgui.h>

#include <cstring>

#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {

bool editText(const char* label, std::string& value) {
    char buffer[256] = {};
    std::strncpy(buffer, value.c_str(), sizeof(buffer) - 1);
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - 90.0f);
    if (!ImGui::InputText(label, buffer, sizeof(buffer))) return false;
    value = buffer;
    return true;
}

void hint(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.59f, 0.62f, 0.56f, 1.0f));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

}  // namespace

void App::drawMapProperties() {
    ambrel::MapDoc& map = doc.doc;
    bool changed = false;
    if (ImGui::CollapsingHeader(ambrel::tr("General"), ImGuiTreeNodeFlags_DefaultOpen)) {
        changed |= editText(ambrel::tr("Nombre"), map.name);
        changed |= editText(ambrel::tr("Autor"), map.author);
        ImGui::Spacing();
    }
    if (ImGui::CollapsingHeader(ambrel::tr("Modos de juego"), ImGuiTreeNodeFlags_DefaultOpen)) {
        bool vs = (map.modes & ambrel::kModeVs) != 0;
        bool solo = (map.modes & ambrel::kModeSolo) != 0;
        bool coop = (map.modes & ambrel::kModeCoop) != 0;
        bool clicked = ImGui::Checkbox("VS", &vs);
        ImGui::SameLine();
        clicked |= ImGui::Checkbox(ambrel::tr("Solo"), &solo);
        ImGui::SameLine();
        clicked |= ImGui::Checkbox(ambrel::tr("Coop"), &coop);
        if (clicked) {
            const std::int32_t modes =
                (vs ? ambrel::kModeVs : 0) | (solo ? ambrel::kModeSolo : 0) | (coop ? ambrel::kModeCoop : 0);
            if (modes == 0) {
                notify(1, ambrel::tr("El mapa tiene que servir para algún modo."));
            } else {
                // Content of a dropped mode stays in the document for when it comes back.
                if ((map.modes & ~modes) != 0)
                    notify(0, ambrel::tr("Lo de ese modo no se borra: vuelve si lo marcas otra vez."));
                map.modes = modes;
                if (solo || coop) enableStory(map, coop);
                doc.pruneSelection();
                changed = true;
            }
        }
        hint(
            ambrel::tr("VS: dos jugadores, uno contra otro. Solo y coop: una misión con capitanes, nave, cebollas y "
                       "un objetivo."));
    }
    // The mission of a solo or co-op map, with its medals and triggers (shown only then).
    changed |= drawMissionSection();
    hint(ambrel::tr("Elige algo del mapa con «Mover y girar» para ver sus opciones aquí."));
    if (changed) doc.touch();
}

}  // namespace am
