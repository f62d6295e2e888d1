// Where the editor screen puts the tools: the toolbar at the left, the tool row along the top, and
// the current tool's options at the right.
#include <imgui.h>

#include "tools/devodizo/app.h"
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

}  // namespace

void App::drawEditorTools() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->Pos;
    const ImVec2 size = viewport->Size;
    drawToolbar(ImVec2(origin.x, origin.y + kTop), ImVec2(kToolbarWidth, size.y - kTop - kStatusBarHeight));

    const float optionsLeft = origin.x + size.x - kOptionsWidth;
    const float rowLeft = origin.x + kToolbarWidth + kGap;
    drawToolRow({ImVec2(rowLeft, origin.y + kTop), ImVec2(optionsLeft - kGap - rowLeft, kRowHeight)});

    ImGui::SetNextWindowPos(ImVec2(optionsLeft, origin.y + kTop));
    ImGui::SetNextWindowSize(ImVec2(kOptionsWidth, size.y - kTop - kStatusBarHeight));
    if (focusToolTab) ImGui::SetNextWindowFocus();
    focusToolTab = false;
    if (ImGui::Begin("##tooloptions", nullptr, kPanelFlags)) drawToolOptions();
    ImGui::End();
}

}  // namespace am
