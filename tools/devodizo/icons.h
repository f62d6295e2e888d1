#pragma once
// The map maker's pictograms, drawn as vector shapes on a Dear ImGui draw list so that they scale
// with the font and need no image files: the tool buttons, the catalogue's group headers, the
// status bar, and the sprout emblem of the home screen, the mode cards and the top bar.
#include <imgui.h>

namespace am {

// Tools refer to their icon by this number; a number outside 0..16 draws nothing.
enum class Icon : int {
    Move,
    Place,
    Ground,
    Relief,
    Zone,
    Paint,
    Water,
    Walls,
    Gear,
    Pellet,
    Creature,
    Crown,
    Bridge,
    Flower,
    Dots,
    Ramp,
    Strokes,
};

// An icon filling the square centre ± size in one colour (0xAABBGGRR).
void drawIcon(ImDrawList* list, ImVec2 centre, float size, Icon kind, ImU32 colour);
// The stroke thickness of icons of this size: 0.16 of it, never thinner than 1.5 pixels.
float iconThickness(float size);
// A collapsing header of the current window with the icon in a gap in front of its label.
bool iconHeader(const char* label, Icon kind, ImGuiTreeNodeFlags flags = 0);
// The catalogue's name for it.
inline bool sectionHeader(const char* label, Icon kind, ImGuiTreeNodeFlags flags = 0) {
    return iconHeader(label, kind, flags);
}
// The sprout emblem around `position`, every measure multiplied by `scale`.
void drawSprout(ImDrawList* list, ImVec2 position, float scale);

}  // namespace am
