// The side panel: the properties of the selection, the map or the tool above a splitter, the
// scene list and the compile report below it.
#include <imgui.h>

#include <algorithm>

#include "maplib/document/text_table.h"
#include "tools/devodizo/app.h"

namespace am {

namespace {
constexpr float kSplitDefault = 0.58f;
constexpr float kMinTop = 120.0f;
}  // namespace

// The lower limit is applied last and wins when both cannot hold. With 600 available, a ratio of
// 0.58 gives 348, below the cap of 480; with 200 it gives 116, is capped at 80 and then lifted to
// 120.
float sidePanelTop(float ratio, float avail) { return std::max(std::min(ratio * avail, avail - kMinTop), kMinTop); }

void App::drawSidePanel(const ScreenRect& rect) {
    ImGui::SetNextWindowPos(rect.min);
    ImGui::SetNextWindowSize(rect.size);
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::Begin("##side", nullptr, kFlags)) {
        // ImGui wants End for every Begin, even one that returned false.
        ImGui::End();
        return;
    }
    // Pruning comes before the selection is read below, so a selection it empties can bring the
    // map tab forward in this same frame.
    doc.pruneSelection();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float fontSize = ImGui::GetFontSize();
    ImVec2 at = ImGui::GetCursorScreenPos();
    const char* title = ambrel::tr("Propiedades");
    draw->AddText(ImGui::GetFont(), fontSize * 1.15f, ImVec2(at.x + 2.0f, at.y), IM_COL32(236, 240, 220, 255), title);
    const float subtitleY = at.y + fontSize * 1.15f + 2.0f;
    draw->AddText(ImGui::GetFont(), fontSize * 0.9f, ImVec2(at.x + 2.0f, subtitleY), IM_COL32(150, 158, 140, 255),
                  ambrel::tr("De lo elegido, del mapa o de la herramienta"));
    // Text added to the draw list does not move the layout cursor; this item reserves the height
    // of both title lines.
    ImGui::Dummy(ImVec2(1.0f, subtitleY + fontSize * 0.9f + 4.0f - at.y));
    at = ImGui::GetCursorScreenPos();
    draw->AddLine(ImVec2(rect.min.x, at.y + 2.0f), ImVec2(rect.min.x + rect.size.x, at.y + 2.0f),
                  IM_COL32(60, 70, 58, 200), 1.0f);
    ImGui::Dummy(ImVec2(1.0f, 6.0f));

    // The cursor position counts from the top of the window, so this is the height left under the
    // header, less a fixed reserve.
    const float avail = rect.size.y - ImGui::GetCursorPosY() - 22.0f;
    const float top = sidePanelTop(config.sideSplit, avail);

    // A new tool wins over a selection change in the same frame.
    const bool selected = !doc.selection.empty();
    const char* bringForward = nullptr;
    // Changing to tool 0 does not raise the tool tab by itself; focusToolTab does so for any tool.
    if ((tool != sidePrevTool && tool != 0) || focusToolTab)
        bringForward = "Herramienta";
    else if (selected && !sidePrevSelected)
        bringForward = "Selección";
    else if (!selected && sidePrevSelected)
        bringForward = "Mapa";
    focusToolTab = false;
    // The previous values are stored after the comparison, in each frame drawn. A change therefore
    // asks for a tab once, and a tab the user clicks afterwards stays in front.
    sidePrevSelected = selected;
    sidePrevTool = tool;
    sideFrontTab = bringForward ? bringForward : "";
    const auto tabFlags = [&](const char* name) {
        // The comparison uses the untranslated name, not the text from tr, so it works in whatever
        // language the tab is shown.
        return bringForward != nullptr && std::string(bringForward) == name ? ImGuiTabItemFlags_SetSelected
                                                                            : ImGuiTabItemFlags_None;
    };

    if (ImGui::BeginChild("top", ImVec2(0.0f, top))) {
        if (ImGui::BeginTabBar("##props")) {
            if (selected && ImGui::BeginTabItem(ambrel::tr("Selección"), nullptr, tabFlags("Selección"))) {
                drawSelectionProperties();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem(ambrel::tr("Mapa"), nullptr, tabFlags("Mapa"))) {
                drawMapProperties();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem(ambrel::tr("Herramienta"), nullptr, tabFlags("Herramienta"))) {
                // Its own child, so the tool's controls keep ids of their own.
                if (ImGui::BeginChild(kToolOptionsChild)) drawToolOptions();
                // EndChild is due whatever BeginChild returned, whereas EndTabItem and EndTabBar
                // are called only after a true result.
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();

    const float width = ImGui::GetContentRegionAvail().x;
    ImGui::InvisibleButton("##side_split", ImVec2(width, 10.0f));
    const bool held = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    if (held && avail > 0.0f) {
        // The drag is added to the height in use, not to the stored ratio: with 600 available, a
        // top of 348 and 30 pixels of drag give 378 / 600 = 0.63. The threshold of 0 lets the
        // smallest movement count.
        config.sideSplit =
            std::clamp((top + ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f).y) / avail, 0.2f, 0.85f);
        // The drag delta accumulates from the click, so it is reset once used; otherwise the next
        // frame would add the same movement again.
        if (ImGui::GetMouseDragDelta(ImGuiMouseButton_Left, 0.0f).y != 0.0f)
            ImGui::ResetMouseDragDelta(ImGuiMouseButton_Left);
    }
    // The ratio is saved when the splitter is let go, not in every frame of the drag.
    if (ImGui::IsItemDeactivated()) config.save();
    if (hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        // This follows the drag code, so the default wins over a ratio set earlier in the frame.
        config.sideSplit = kSplitDefault;
        config.save();
    }
    const ImVec2 a = ImGui::GetItemRectMin();
    const ImVec2 b = ImGui::GetItemRectMax();
    const float midY = (a.y + b.y) * 0.5f;
    const float midX = (a.x + b.x) * 0.5f;
    const bool hot = hovered || held;
    const ImU32 lineColour = hot ? IM_COL32(171, 196, 76, 255) : IM_COL32(70, 84, 60, 255);
    const ImU32 gripColour = hot ? IM_COL32(171, 196, 76, 255) : IM_COL32(94, 117, 49, 220);
    draw->AddLine(ImVec2(a.x, midY), ImVec2(b.x, midY), lineColour, hot ? 3.0f : 1.5f);
    draw->AddLine(ImVec2(midX - 22.0f, midY), ImVec2(midX + 22.0f, midY), gripColour, 3.0f);
    if (hot) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);

    bottomPanelRect = {ImGui::GetCursorScreenPos(), ImVec2(rect.size.x - 16.0f, avail - top - 16.0f)};
    if (ImGui::BeginChild("check")) {
        if (ImGui::BeginTabBar("##side_bottom_tabs")) {
            if (ImGui::BeginTabItem(ambrel::tr("Escena"))) {
                drawHierarchy();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem(ambrel::tr("Informe"))) {
                drawCompileReport();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace am
