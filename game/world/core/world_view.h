#pragma once
// The views of a world draw: the index of the view being drawn and the halves of a two-captain
// split screen, shared by the world draw, the main-game draw pass and the in-day 2D layers.
#include <cstdint>

#include "src/sysBrisel/graphics.h"

namespace worldview {

// The view being drawn (0 or 1), beside the game core's own copy.
extern std::int32_t currentViewIndex;
// The AI-performance menu's "Generator Mode": only captains, cut scenes, items and work objects draw.
extern bool generatorMode;

// The screen half of `side` (0 the first half): with split setting 1 the top and bottom halves,
// otherwise the left and right ones (integer halves).
RectArea splitHalf(int width, int height, int side, int split);

// The same half as fractions for ambrel::view::setSubRect, y counted upward.
struct SubRect {
    float x0, y0, x1, y1;
};
SubRect splitSubRect(int side, int split);

// The side a view (or a player's half) is drawn on: the split side, inverted for view 1.
int viewSide(int splitSide, int view);

}  // namespace worldview
