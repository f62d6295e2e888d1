// Where the editor screen puts the tools: the toolbar at the left, the brush strip in the tool
// options row along the top, and the current tool's option block at the right.
#include <imgui.h>

#include "tools/devodizo/app.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/status_bar.h"

namespace am {

namespace {

constexpr float kTop = 40.0f;  // below the map's name
constexpr float kToolbarWidth = 84.0f;
constexpr float kRowHeight = 46.0f;
constexpr float kOptionsWidth = 320.0f;
constexpr float kGap = 8.0f;
constexpr ImGuiWindowFlags kPanelFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                         ImGuiWindowFlags_NoSavedSettings;

bool usesBrushStrip(int tool) { return tool >= kToolGround && tool <= kToolWater; }

}  // namespace

void App::drawEditorTools() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->Pos;
    const ImVec2 size = viewport->Size;
    drawToolbar(ImVec2(origin.x, origin.y + kTop), ImVec2(kToolbarWidth, size.y - kTop - kStatusBarHeight));

    const float optionsLeft = origin.x + size.x - kOptionsWidth;
    if (usesBrushStrip(tool)) {
        const ImVec2 rowAt(origin.x + kToolbarWidth + kGap, origin.y + kTop);
        const ImVec2 rowSize(optionsLeft - kGap - rowAt.x, kRowHeight);
        ImGui::SetNextWindowPos(rowAt);
        ImGui::SetNextWindowSize(rowSize);
        if (ImGui::Begin("##toolrow", nullptr, kPanelFlags | ImGuiWindowFlags_NoScrollbar)) {
            ToolRow& row = toolRow();
            row.min = rowAt;
            row.max = ImVec2(rowAt.x + rowSize.x, rowAt.y + rowSize.y);
            // The row's start; the strip's items follow on its line.
            ImGui::Dummy(ImVec2(0.0f, row.itemHeight));
            drawBrushStrip();
        }
        ImGui::End();
    }

    void (App::*block)() = nullptr;
    switch (tool) {
        case kToolGround:
        case kToolPaint:
            block = &App::drawBrushOptions;
            break;
        case kToolRelief:
            block = &App::drawSculptOptions;
            break;
        case kToolZone:
            block = &App::drawZoneOptions;
            break;
        case kToolWater:
            block = &App::drawWaterOptions;
            break;
        case kToolWalls:
            block = &App::drawWallOptions;
            break;
        case kToolRamps:
            block = &App::drawRampOptions;
            break;
        default:
            break;
    }
    if (block == nullptr) return;
    ImGui::SetNextWindowPos(ImVec2(optionsLeft, origin.y + kTop));
    ImGui::SetNextWindowSize(ImVec2(kOptionsWidth, size.y - kTop - kStatusBarHeight));
    if (ImGui::Begin("##tooloptions", nullptr, kPanelFlags)) (this->*block)();
    ImGui::End();
}

}  // namespace am
