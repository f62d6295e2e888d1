// The editor screen: its regions laid out each frame, the ground of the map's
// course, the side panel's splitter, one history step per gesture and the backup.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/editor_layout.h"
#include "tools/devodizo/status_bar.h"

namespace am {

namespace {

// The pointer grabs the side panel's splitter this near its line.
constexpr float kSplitterReach = 7.0f;

}  // namespace

void App::drawEditor() {
    updateCourseGrid();
    updatePreview();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const EditorLayout layout =
        editorLayout(viewport->WorkPos, viewport->WorkSize, config.showToolbox, config.showSidePanel,
                     catalogOpen && tool == kToolPlace, config.sidePanelWidth);
    drawMenuBar(layout.topBar);
    if (layout.toolboxShown) drawToolbar(layout.toolbox.min, layout.toolbox.size);
    drawToolRow(layout.toolRow);
    // A press that grabs the splitter belongs to it, not to the view's tools beside it.
    splitterHot = layout.sidePanelShown && (splitterState == 2 || overSplitter(layout));
    drawViewport(layout.view.min, layout.view.size);
    viewportRect = layout.view;
    if (layout.catalogueShown) drawCatalogStrip(layout.catalogue.min, layout.catalogue.size);
    if (layout.sidePanelShown) {
        propertiesRect = layout.sidePanel;  // where the tutorial points at the map's properties
        drawSidePanel(layout.sidePanel);
    }
    drawStatusBar(layout.statusBar.min.x, layout.statusBar.min.y, layout.statusBar.size.x, layout.statusBar.size.y);
    if (layout.sidePanelShown) drawSidePanelSplitter(layout);

    drawDialogs();
    drawTutorial();
    drawQuickMenu();
    handleShortcuts();
    commitGesture();
    autosave();
}

void App::updateCourseGrid() {
    const std::string& course = doc.doc.course;
    if (course.empty() || course == stageHeightGrid.source) return;
    // A course that cannot be read keeps the grid it had; it is tried again next frame.
    HeightGrid loaded;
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
    // A press on a popup or dialog that lies over the line is theirs.
    const bool popupOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
    if (over && !popupOpen && splitterState == 0 && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false))
        splitterState = 2;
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
    // Drawn in a window of its own that lies over the view and the panel but, while a popup or
    // dialog is open, under it.
    constexpr float kHalfWidth = 5.0f;  // the grip's half width and a pixel
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::SetNextWindowPos(ImVec2(x - kHalfWidth, top));
    ImGui::SetNextWindowSize(ImVec2(2.0f * kHalfWidth, bottom - top));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowMinSize, ImVec2(1.0f, 1.0f));
    ImGui::Begin(kSplitterWindow, nullptr, kFlags);
    ImGui::PopStyleVar(3);
    if (!popupOpen) ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddLine(ImVec2(x, top), ImVec2(x, bottom), colour, dragging || over ? 3.0f : 2.0f);
    const float m = top + layout.sidePanel.size.y / 2.0f;
    list->AddRectFilled(ImVec2(x - 4.0f, m - 24.0f), ImVec2(x + 4.0f, m + 24.0f), colour, 4.0f);
    for (int i = -1; i <= 1; ++i) {
        const float y = m + 7.0f * static_cast<float>(i);
        list->AddLine(ImVec2(x - 2.0f, y), ImVec2(x + 2.0f, y), IM_COL32(26, 45, 20, 230), 1.0f);
    }
    ImGui::End();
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
