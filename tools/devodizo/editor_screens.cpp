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
#include "tools/devodizo/status_bar.h"

namespace am {

namespace {

constexpr float kNameGap = 24.0f;  // between the map's name and the ready button
constexpr float kCampaignButtonWidth = 104.0f;
constexpr float kCampaignButtonHeight = 34.0f;
// The scene window's place beside the toolbar, over the lower half of the view.
constexpr float kSceneLeft = 92.0f;
constexpr float kSceneWidth = 300.0f;
// Below the map's name and the tool row; left of the tool options (320) and their gap.
constexpr float kViewTop = 94.0f;
constexpr float kOptionsRoom = 328.0f;

constexpr float kHomeSproutScale = 1.15f;
constexpr float kHomeSproutRoom = 28.0f;  // half the emblem's extent at that scale, and a margin

// The blank map's size factors: "Pequeño", "Mediano" and "Grande".
constexpr double kNewMapScales[3] = {0.75, 1.0, 1.5};

}  // namespace

void App::drawHomeCards() {
    if (ImGui::Button(ambrel::tr("Abrir mapa"))) openMapDialog();
    // The four modes in two rows; a card chooses what the new map will be played as.
    static constexpr int kModes[4] = {1, 2, 4, 8};
    const float width = (ImGui::GetContentRegionAvail().x - 16.0f) / 2.0f;
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 1) ImGui::SameLine(0.0f, 16.0f);
        if (modeCard(*this, kModes[i], width, 118.0f)) newMapMode = kModes[i];
        if (i % 2 == 1) ImGui::Dummy(ImVec2(0.0f, 6.0f));
    }
}

void App::drawNewMap() {
    if (ImGui::Button(ambrel::tr("< Cambiar modo"), ImVec2(170.0f, 34.0f))) {
        newMapMode = 0;
        return;
    }
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 7.0f);
    const char* modeName = newMapMode == 1   ? "VS"
                           : newMapMode == 2 ? ambrel::tr("Solo")
                           : newMapMode == 4 ? ambrel::tr("Coop")
                                             : ambrel::tr("Campaña");
    ImGui::TextColored(ImVec4(0.9f, 0.87f, 0.62f, 1.0f), "%s%s", ambrel::tr("Mapa nuevo para: "), modeName);
    ImGui::Spacing();
    // A campaign starts from its own list.
    if (newMapMode == 8) {
        drawCampaignList();
        return;
    }
    ImGui::TextUnformatted(ambrel::tr("Empieza en blanco"));
    noteText(ambrel::tr("Elige el tamaño y la forma del suelo para empezar. Después puedes cambiarlos como quieras."));
    ImGui::TextUnformatted(ambrel::tr("Tamaño"));
    static constexpr const char* kSizes[3] = {"Pequeño", "Mediano", "Grande"};
    newMapSize = std::clamp(newMapSize, 0, 2);
    for (int size = 0; size < 3; ++size) {
        ImGui::SameLine(0.0f, size == 0 ? 16.0f : 8.0f);
        if (toggleButton(ambrel::tr(kSizes[size]), newMapSize == size, ImVec2(130.0f, 30.0f))) newMapSize = size;
    }
    const double scale = kNewMapScales[newMapSize];
    ImGui::SameLine(0.0f, 16.0f);
    ImGui::TextDisabled("%.0f \xC3\x97 %.0f", 3200.0 * scale, 1800.0 * scale);
    ImGui::Spacing();
    // A new map of one of the five ground shapes, or one of the game's stages as it is.
    static constexpr struct {
        const char* id;
        const char* label;
    } kShapes[] = {{"r", "Rectángulo"}, {"o", "Óvalo"}, {"c", "Cruz"}, {"i", "Dos islas"}, {"a", "Anillo"}};
    const float side = std::clamp((ImGui::GetContentRegionAvail().x - 72.0f) / 5.0f, 96.0f, 150.0f);
    for (int shape = 0; shape < 5; ++shape) {
        if (shape > 0) ImGui::SameLine(0.0f, 18.0f);
        if (shapeButton(*this, kShapes[shape].id, shape, ambrel::tr(kShapes[shape].label), side)) {
            newMap(shape, scale, newMapMode == 1);
            screen = 3;
        }
    }
    ImGui::Spacing();
    if (drawStageChooser()) screen = 3;
}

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
        if (newMapMode == 0) {
            drawHomeCards();
            if (ImGui::Button(ambrel::tr("Copiar la arena del juego"), ImVec2(240.0f, 40.0f))) {
                newFromArena();
                screen = 3;
            }
        } else {
            drawNewMap();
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
        // The way back while a campaign zone's level is open.
        if (!campaignLink.empty()) {
            if (ImGui::Button(ambrel::tr("< Campaña"), ImVec2(kCampaignButtonWidth, kCampaignButtonHeight)))
                returnToCampaign();
            if (ImGui::IsItemHovered())
                ImGui::SetTooltip("%s", ambrel::tr("Guarda este nivel y vuelve al mapa de la campaña"));
            ImGui::SameLine();
        }
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(doc.doc.name.c_str());
        ImGui::SameLine(0.0f, kNameGap);
        drawReadyButton();
        // The menu bar's place until the editor's menu bar comes.
        ImGui::SameLine();
        drawHistory();
        // The rest of the background stands right of the toolbar, which would cover it.
        ImGui::SetCursorPosY(kToolbarTop);
        ImGui::Indent(kToolbarWidth);
        drawSidePanelTabs();
        drawToasts();
        ImGui::Unindent(kToolbarWidth);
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
