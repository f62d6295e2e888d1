// The editor's modal dialogs, drawn every frame: each opens itself on its one-shot request. Saving
// starts here too: a map with a file is saved in place, a new one is named first.
#include <imgui.h>

#include <string>

#include "maplib/document/text_table.h"
#include "maplib/pack/entry_names.h"
#include "platform/files.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"

namespace am {

std::string App::newMapFile(const std::string& name) const {
    const std::string maps = ambrel::platform::joinPath(config.gameFolder(), "user/maps/vs");
    const std::string slug = slugify(name);
    // Another map's folder is never taken: the first free numbered name is. Nor is a Windows
    // device's name ("con"), which no folder can have there and no pack may carry.
    std::string folder = slug;
    for (int n = 2; ambrel::isDeviceName(folder) ||
                    ambrel::platform::fileExists(ambrel::platform::joinPath(maps, folder + "/map.json"));
         ++n)
        folder = slug + "_" + std::to_string(n);
    return ambrel::platform::joinPath(maps, folder + "/map.json");
}

bool App::saveCurrent(bool testAfter) {
    if (!doc.path.empty()) {
        const bool saved = saveMap(doc.path);
        if (saved && testAfter) testInGame(false);
        return saved;
    }
    copyToField(saveName, sizeof saveName, doc.doc.name);
    testAfterSave = testAfter;
    saveDialogRequested = true;
    return false;
}

void App::drawSaveDialog() {
    const char* title = ambrel::tr("Guardar mapa");
    if (saveDialogRequested) {
        ImGui::OpenPopup(title);
        saveDialogRequested = false;
    }
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
    ImGui::TextUnformatted(ambrel::tr("¿Cómo se llama tu mapa?"));
    if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(360.0f);
    const bool entered = ImGui::InputText("##name", saveName, sizeof saveName, ImGuiInputTextFlags_EnterReturnsTrue);
    noteText(ambrel::tr("Aparecerá con ese nombre en el juego: modo VS > Mapa."));
    if (ImGui::Button(ambrel::tr("Guardar"), ImVec2(150.0f, 34.0f)) || entered) {
        doc.doc.name = saveName[0] != '\0' ? std::string(saveName) : std::string(ambrel::tr("Mi mapa"));
        ImGui::CloseCurrentPopup();
        if (saveMap(newMapFile(doc.doc.name)) && testAfterSave) testInGame(false);
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Cancelar"), ImVec2(150.0f, 34.0f))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::drawDialogs() {
    drawFloorPicker();
    drawSaveDialog();
}

}  // namespace am
