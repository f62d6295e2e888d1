#pragma once
// Where the 3D view's bar of recent placements puts its tiles and catalogue button, and the ring
// of the quick placement menu: its slots round the pointer and the slot a pointer points at.
#include <imgui.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tools/devodizo/toolbar.h"

namespace am {

// The quick menu offers at most this many of the recent placements, newest first.
inline constexpr int kQuickMenuSlots = 8;

struct RecentBarLayout {
    ScreenRect bar;
    std::vector<ScreenRect> tiles;  // newest first
    ScreenRect catalogButton;
};

// The bar for `count` tiles at the foot of the view's image; `hintWidth` is the width of the hint
// shown in place of tiles when there are none.
RecentBarLayout recentBarLayout(std::size_t count, float hintWidth, ImVec2 imagePos, ImVec2 imageSize);

// What a tile without a picture writes of its thing's name: its first five bytes.
std::string tileCaption(const std::string& name);

// The centre of slot `slot` of `count` round `centre`: the first at the top, then clockwise.
ImVec2 quickMenuSlotCentre(ImVec2 centre, int slot, int count);
// The slot a pointer points at (-1 near the centre or with no slots); halfway angles go to the
// next slot.
int quickMenuSlotAt(ImVec2 centre, ImVec2 pointer, int count);

}  // namespace am
