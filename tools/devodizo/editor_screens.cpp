// The home screen and the editor as far as the shell takes them: opening a map, its name and
// messages, saving, undo and redo, one history step per gesture, the backup and the close question.
#include <imgui.h>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_bar.h"

namespace am {

namespace {

// The scene window's place beside the toolbar, over the lower half of the view.
constexpr float kSceneLeft = 92.0f;
constexpr float kSceneWidth = 300.0f;
// Below the map's name and the tool row; left of the tool options (320) and their gap.
constexpr float kViewTop = 94.0f;
constexpr float kOptionsRoom = 328.0f;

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
        if (ImGui::Button(ambrel::tr("Copiar la arena del juego"), ImVec2(240.0f, 40.0f))) {
            newFromArena();
            screen = 3;
        }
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
        // The menu bar's place until the editor's menu bar comes.
        ImGui::SameLine();
        drawHistory();
        drawToasts();
    }
    ImGui::End();
    // The 3D view between the toolbar, the tool row, the tool options and the status bar.
    const ImVec2 viewPos(viewport->WorkPos.x + kSceneLeft, viewport->WorkPos.y + kViewTop);
    const ImVec2 viewSize(viewport->WorkSize.x - kSceneLeft - kOptionsRoom,
                          viewport->WorkSize.y - kViewTop - kStatusBarHeight);
    drawViewport(viewPos, viewSize);
    drawEditorTools();
    // The scene list, in the side panel's place until the editor's side panel comes.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->WorkPos.x + kSceneLeft, viewport->WorkPos.y + viewport->WorkSize.y * 0.5f));
    ImGui::SetNextWindowSize(ImVec2(kSceneWidth, viewport->WorkSize.y * 0.5f - kStatusBarHeight));
    if (ImGui::Begin("##scene", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
        drawHierarchy();
    }
    ImGui::End();
    viewportRect = {viewPos, viewSize};
    drawStatusBar(viewport->WorkPos.x, viewport->WorkPos.y + viewport->WorkSize.y - kStatusBarHeight,
                  viewport->WorkSize.x, kStatusBarHeight);
    drawTutorial();
    drawHelp();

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
