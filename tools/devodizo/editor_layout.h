#pragma once
// Where the editor screen puts its regions in the work area: the top bar, the toolbox, the tool
// row, the 3D view, the catalogue strip under it, the side panel and the status bar.
#include <imgui.h>

#include "tools/devodizo/toolbar.h"

namespace am {

inline constexpr float kTopBarHeight = 64.0f;
inline constexpr float kToolboxWidth = 60.0f;
inline constexpr float kToolRowHeight = 46.0f;
inline constexpr float kStatusHeight = 30.0f;
// The side panel is never narrower than this, and leaves the view at least kViewRoom.
inline constexpr float kSidePanelMinWidth = 280.0f;
inline constexpr float kViewRoom = 420.0f;
// The splitter's double click restores this width.
inline constexpr float kSidePanelDefaultWidth = 360.0f;

struct EditorLayout {
    ScreenRect topBar, toolbox, toolRow, view, catalogue, sidePanel, statusBar;
    bool toolboxShown = false;
    bool sidePanelShown = false;
    bool catalogueShown = false;  // the strip has room (only while placing with it open)
};

// The regions of the work area at `pos` of `size`. While the side panel is shown its width is
// clamped in place (not below 280, not past the view's room) and the result written back.
EditorLayout editorLayout(ImVec2 pos, ImVec2 size, bool showToolbox, bool showSidePanel, bool catalogueWanted,
                          float& sidePanelWidth);

}  // namespace am
