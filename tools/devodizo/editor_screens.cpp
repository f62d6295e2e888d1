// The home screen and the editor as far as the shell takes them: opening a map, its name and
// messages, saving, undo and redo, one history step per gesture, the backup and the close question.
#include <imgui.h>

#include <algorithm>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

constexpr float kHomeSproutScale = 1.15f;
constexpr float kHomeSproutRoom = 28.0f;  // half the emblem's extent at that scale, and a margin

}  // namespace

void App::drawWelcome() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    if (ImGui::Begin("##home", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        // The emblem above the home screen's choices, in the room it reserves.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::Dummy(ImVec2(2.0f * kHomeSproutRoom, 2.0f * kHomeSproutRoom));
        drawSprout(ImGui::GetWindowDrawList(), ImVec2(at.x + kHomeSproutRoom, at.y + kHomeSproutRoom),
                   kHomeSproutScale);
        if (ImGui::Button(ambrel::tr("Abrir mapa"))) openMapDialog();
        // A new map of one of the five ground shapes, or one of the game's stages as it is.
        static constexpr struct {
            const char* id;
            const char* label;
        } kShapes[] = {{"r", "Rectángulo"}, {"o", "Óvalo"}, {"c", "Cruz"}, {"i", "Dos islas"}, {"a", "Anillo"}};
        const float side = std::clamp((ImGui::GetContentRegionAvail().x - 72.0f) / 5.0f, 96.0f, 150.0f);
        for (int shape = 0; shape < 5; ++shape) {
            if (shape > 0) ImGui::SameLine(0.0f, 18.0f);
            if (shapeButton(*this, kShapes[shape].id, shape, ambrel::tr(kShapes[shape].label), side)) {
                newMap(shape, 1.0, true);
                screen = 3;
            }
        }
        if (drawStageChooser()) screen = 3;
        drawToasts();
    }
    ImGui::End();
}

void App::drawEditor() {
    updatePreview();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    // The background: a click on it must not bring it over the panels.
    if (ImGui::Begin("##editor", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        ImGui::TextUnformatted(doc.doc.name.c_str());
        drawReadyButton();
        drawSidePanelTabs();
        drawToasts();
    }
    ImGui::End();
    drawEditorTools();

    handleShortcuts();

    if (confirmCloseRequested) {
        ImGui::OpenPopup("##confirmclose");
        if (ImGui::BeginPopupModal("##confirmclose", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
            ImGui::TextUnformatted(ambrel::tr("Tienes cambios sin guardar."));
            if (ImGui::Button(ambrel::tr("Guardar y salir")) && saveMap()) quitRequested = true;
            ImGui::SameLine();
            if (ImGui::Button(ambrel::tr("Salir sin guardar"))) quitRequested = true;
            ImGui::SameLine();
            if (ImGui::Button(ambrel::tr("Cancelar"))) confirmCloseRequested = false;
            ImGui::EndPopup();
        }
    }

    // One history step per gesture: committed once no control is active and the mouse is up.
    const bool busy = ImGui::IsAnyItemActive() || ImGui::IsMouseDown(ImGuiMouseButton_Left);
    doc.commit(busy);
    autosave();
}

}  // namespace am
