#pragma once
// The 3D view's minimap: its size and place in the view's bottom-right corner. The drawing and
// the clicks that move the camera are App::drawMinimap (minimap.cpp).
#include <imgui.h>

namespace am {

struct MinimapPlacement {
    ImVec2 position;  // top-left corner in screen pixels
    ImVec2 size;
};

// For a map of mapWidth × mapDepth units in the view's rectangle; false when the map has no area.
bool minimapPlacement(double mapWidth, double mapDepth, ImVec2 viewPos, ImVec2 viewSize, MinimapPlacement& out);

}  // namespace am
