// The home screen and the editor as far as the shell takes them: opening a map, its name and
// messages, saving, undo and redo, one history step per gesture, the backup and the close question.
#include <imgui.h>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

constexpr float kTopBarHeight = 64.0f;
constexpr float kToolRowHeight = 46.0f;
constexpr float kViewTop = kTopBarHeight + kToolRowHeight;
constexpr float kStatusBarHeight = 30.0f;

}  // namespace

void App::drawWelcome() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    if (ImGui::Begin("##home", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings)) {
        if (ImGui::Button(ambrel::tr("Abrir mapa"))) openMapDialog();
        drawToasts();
    }
    ImGui::End();
}

void App::drawEditor() {
    updatePreview();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    // The screen's backdrop stays behind the view even when clicked.
    if (ImGui::Begin("##editor", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus)) {
        ImGui::TextUnformatted(doc.doc.name.c_str());
    }
    ImGui::End();
    // Between the top bar with the tool row (110) and the status bar (30).
    const ImVec2 work = viewport->WorkPos;
    const ImVec2 area = viewport->WorkSize;
    drawViewport(ImVec2(work.x, work.y + kViewTop),
                 ImVec2(area.x, area.y - kTopBarHeight - kStatusBarHeight - kToolRowHeight));

    const ImGuiIO& io = ImGui::GetIO();
    if (io.KeyCtrl && !io.WantTextInput) {
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::S, false)) saveMap();
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::Z, false)) doc.undo();
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::Y, false)) doc.redo();
    } else if (!io.WantTextInput) {
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::F, false)) focusSelection();
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::Home, false)) frameWholeMap();
        if (ImGuiCompat::IsKeyPressed(ImGuiCompat::Key::T, false)) camera.topView = !camera.topView;
    }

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
