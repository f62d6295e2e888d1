// The home screen and the editor screen: its regions laid out each frame, the ground of the map's
// course, the side panel's splitter, the close question, one history step per gesture and the backup.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/cards.h"
#include "tools/devodizo/editor_layout.h"
#include "tools/devodizo/icons.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_bar.h"

namespace am {

namespace {

constexpr float kNameGap = 24.0f;  // between the map's name and the ready button
// The pointer grabs the side panel's splitter this near its line.
constexpr float kSplitterReach = 7.0f;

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
    updateCourseGrid();
    updatePreview();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const EditorLayout layout =
        editorLayout(viewport->WorkPos, viewport->WorkSize, config.showToolbox, config.showSidePanel,
                     catalogOpen && tool == kToolPlace, config.sidePanelWidth);
    constexpr ImGuiWindowFlags kRegionFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                              ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                              ImGuiWindowFlags_NoSavedSettings;
    // The top bar: the map's name, the ready button and the history.
    ImGui::SetNextWindowPos(layout.topBar.min);
    ImGui::SetNextWindowSize(layout.topBar.size);
    if (ImGui::Begin("##topbar", nullptr, kRegionFlags | ImGuiWindowFlags_NoScrollbar)) {
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(doc.doc.name.c_str());
        ImGui::SameLine(0.0f, kNameGap);
        drawReadyButton();
        ImGui::SameLine();
        drawHistory();
    }
    ImGui::End();
    if (layout.toolboxShown) drawToolbar(layout.toolbox.min, layout.toolbox.size);
    drawToolRow(layout.toolRow);
    // A press that grabs the splitter belongs to it, not to the view's tools beside it.
    splitterHot = layout.sidePanelShown && (splitterState == 2 || overSplitter(layout));
    drawViewport(layout.view.min, layout.view.size);
    if (layout.catalogueShown) drawCatalogStrip(layout.catalogue.min, layout.catalogue.size);
    viewportRect = layout.view;
    if (layout.sidePanelShown) drawSidePanel(layout.sidePanel);
    drawStatusBar(layout.statusBar.min.x, layout.statusBar.min.y, layout.statusBar.size.x, layout.statusBar.size.y);
    if (layout.sidePanelShown) drawSidePanelSplitter(layout);

    drawCloseQuestion();
    drawTutorial();
    drawHelp();
    drawDialogs();
    handleShortcuts();
    commitGesture();
    autosave();
}

void App::updateCourseGrid() {
    const std::string& course = doc.doc.course;
    if (course.empty() || course == stageHeightGrid.source) return;
    // A course that cannot be read keeps the grid it had; it is tried again next frame.
    GroundGrid loaded;
    if (loaded.loadCourse(config.assetsDir + "/dataDir", course)) stageHeightGrid = std::move(loaded);
}

bool App::overSplitter(const EditorLayout& layout) const {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const float top = layout.sidePanel.min.y;
    return mouse.y >= top && mouse.y <= top + layout.sidePanel.size.y &&
           std::fabs(mouse.x - layout.sidePanel.min.x) <= kSplitterReach;
}

void App::drawSidePanelSplitter(const EditorLayout& layout) {
    const ImGuiIO& io = ImGui::GetIO();
    const float x = layout.sidePanel.min.x;
    const float top = layout.sidePanel.min.y;
    const float bottom = top + layout.sidePanel.size.y;
    const bool over = overSplitter(layout);
    if (over && splitterState == 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) splitterState = 2;
    const bool dragging = splitterState == 2;
    if (dragging) {
        if (ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
            // Dragging left widens the panel.
            config.sidePanelWidth -= io.MouseDelta.x;
        } else {
            splitterState = 0;
            config.save();
        }
    }
    if ((over || dragging) && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        config.sidePanelWidth = kSidePanelDefaultWidth;
        config.save();
    }
    if (over || dragging) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    const ImU32 colour = dragging ? IM_COL32(215, 222, 98, 255)
                         : over   ? IM_COL32(171, 196, 76, 255)
                                  : IM_COL32(94, 117, 49, 190);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddLine(ImVec2(x, top), ImVec2(x, bottom), colour, dragging || over ? 3.0f : 2.0f);
    const float m = top + layout.sidePanel.size.y / 2.0f;
    list->AddRectFilled(ImVec2(x - 4.0f, m - 24.0f), ImVec2(x + 4.0f, m + 24.0f), colour, 4.0f);
    for (int i = -1; i <= 1; ++i) {
        const float y = m + 7.0f * static_cast<float>(i);
        list->AddLine(ImVec2(x - 2.0f, y), ImVec2(x + 2.0f, y), IM_COL32(26, 45, 20, 230), 1.0f);
    }
}

void App::drawCloseQuestion() {
    if (!confirmCloseRequested) return;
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

void App::commitGesture() {
    const bool leftDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    const bool widgetActive = ImGui::IsAnyItemActive();
    // A press in the view is named after what the tool does, also once its drag has left the view;
    // a held control is a setting.
    const bool viewDrag = dragOnSelection || boxSelecting || wallDragging;
    if ((viewHovered || viewDrag) && leftDown) {
        if (tool != kToolMove) {
            const std::string name = toolName(tool);
            if (!name.empty()) doc.pendingLabel = name;
        } else {
            doc.pendingLabel = ambrel::tr(gizmoMode == 1 ? "Girar" : gizmoMode == 2 ? "Escalar" : "Mover");
        }
    } else if (widgetActive) {
        doc.pendingLabel = ambrel::tr("Ajustes");
    }
    // One history step per gesture: held while a control, a view drag or a wall drag runs.
    doc.commit(widgetActive || dragMoved || wallDragging || leftDown);
}

}  // namespace am
