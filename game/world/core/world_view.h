#pragma once
// The views of a world draw: the index of the view being drawn and the halves of a two-captain
// split screen, shared by the world draw, the main-game draw pass and the in-day 2D layers.
#include <cstdint>

#include "src/sysBrisel/render/graphics.h"

class Navi;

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

// The whistle rings' phase (radians): a turn of 0.03 per world draw, whatever the frame time.
extern float whistlePhase;
// The captain's whistle radius from its growth and the whistle-radius setting, and its 24 ring
// points on the ground; `ground` answers the ground height at (x, z).
void placeWhistleRing(Navi& captain, float phase, int radiusPct, float (*ground)(float x, float z));

// The virtual size of a half's HUD for the half's aspect ratio: 480 high and as wide as the aspect
// gives, but at least 640 wide (then taller instead).
void hudHalfSize(float aspect, int& width, int& height);

}  // namespace worldview
