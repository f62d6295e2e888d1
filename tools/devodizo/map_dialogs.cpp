// The editor's modal dialogs, drawn every frame: each opens itself on its one-shot request, in the
// frame it sees it. Saving starts here too: a map with a file is saved in place, a new one is named
// first.
#include <imgui.h>

#include <cstdint>
#include <string>

#include "maplib/document/text_table.h"
#include "maplib/pack/entry_names.h"
#include "platform/files.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

constexpr float kListPicture = 64.0f;  // a listed map's picture and row height
constexpr float kShapeSide = 104.0f;
constexpr float kTemplateCard = 96.0f;

// Opens the modal dialog in the frame its request is seen, taking the request; true while it is
// open, to be ended with ImGui::EndPopup.
bool beginRequestedDialog(const char* title, bool& requested) {
    if (requested) {
        ImGui::OpenPopup(title);
        requested = false;
    }
    return ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

}  // namespace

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
    if (!beginRequestedDialog(ambrel::tr("Guardar mapa"), saveDialogRequested)) return;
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

void App::drawOpenDialog() {
    if (!beginRequestedDialog(ambrel::tr("Abrir mapa"), openDialogRequested)) return;
    ImGui::TextUnformatted(ambrel::tr("Tus mapas"));
    if (ImGui::BeginChild("list", ImVec2(560.0f, 340.0f), true)) {
        for (const SavedMap& map : myMaps) {
            ImGui::PushID(map.path.c_str());
            if (const unsigned int picture = mapThumb(map.path); picture != 0) {
                ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(picture)),
                             ImVec2(kListPicture, kListPicture));
                ImGui::SameLine();
            }
            // Opening keeps the unsaved work of the map it replaces in the backup.
            const bool chosen = ImGui::Selectable(map.name.c_str(), false, 0, ImVec2(0.0f, kListPicture));
            ImGui::PopID();
            if (chosen) {
                const std::string path = map.path;  // openMap may rescan the list
                openMap(path);
                ImGui::CloseCurrentPopup();
                break;
            }
        }
        if (myMaps.empty()) noteText(ambrel::tr("Todavía no has guardado ninguno."));
    }
    ImGui::EndChild();
    if (ImGui::Button(ambrel::tr("Abrir otro archivo..."))) {
        const std::string path = chooseMapFile(ambrel::tr("Abrir un mapa"), ambrel::tr("Mapa"));
        if (!path.empty()) {
            openMap(path);
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Cancelar"))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::drawNewMapDialog() {
    // Each way out replaces the document: its unsaved work goes to the backup first.
    if (newDialogRequested) autosave(true);
    if (!beginRequestedDialog(ambrel::tr("Mapa nuevo"), newDialogRequested)) return;
    if (hasUnsavedChanges())
        ImGui::TextColored(kStatusAmber, "%s", ambrel::tr("Ojo: el mapa actual tiene cambios sin guardar."));
    ImGui::TextUnformatted(ambrel::tr("Elige la forma para empezar:"));
    bool done = false;
    for (int shape = 0; shape < 5; ++shape) {
        if (shape > 0) ImGui::SameLine();
        if (shapeButton(*this, kGroundShapes[shape].id, shape, ambrel::tr(kGroundShapes[shape].label), kShapeSide)) {
            newMap(shape, 1.0, true);
            done = true;
        }
    }
    // Every template, whatever its modes.
    if (drawTemplates(kTemplateCard, -1)) done = true;
    if (drawStageChooser()) done = true;
    if (ImGui::Button(ambrel::tr("Copiar la arena del juego"))) {
        newFromArena();
        done = true;
    }
    // The new map is not the campaign zone's level: the way back would leave it unsaved.
    if (done) campaignLink.clear();
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Cancelar")) || done) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::drawQuitDialog() {
    if (!beginRequestedDialog(ambrel::tr("Salir"), confirmCloseRequested)) return;
    ImGui::TextUnformatted(ambrel::tr("Tienes cambios sin guardar."));
    if (ImGui::Button(ambrel::tr("Guardar y salir"))) {
        ImGui::CloseCurrentPopup();
        // A new map is named first and the editor stays; a failed save has shown its error, is
        // tried once more and keeps the editor open with the changes.
        if (!doc.path.empty() && saveMap(doc.path)) {
            quitRequested = true;
        } else {
            saveCurrent(false);
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Salir sin guardar"))) {
        ImGui::CloseCurrentPopup();
        quitRequested = true;
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Cancelar"))) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void App::drawDialogs() {
    drawFloorPicker();
    drawHelp();
    drawSaveDialog();
    drawOpenDialog();
    drawNewMapDialog();
    drawQuitDialog();
}

}  // namespace am
