#pragma once
// Small drawing and effect helpers for looking at the Budlets' work while debugging: a cross on
// the ground, an arrow, and a mark on an effect's particles. Lines go through the current camera's
// view; without a camera they are drawn in the matrix already loaded.
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;
struct Colour;
namespace zen {
class particleGenerator;
}  // namespace zen

// Sets flag 0x10 on the effect's particle set (none: nothing).
void markEffect(zen::particleGenerator* effect);
// Two ground lines crossing at `pos`, each reaching `size` either side of it.
void drawCross(Graphics& gfx, const Vector3f& pos, float size);
// A line from `from` along `dir` (normalised) for `length`, with a two-line head at its tip; a
// direction without length draws nothing.
void drawArrow(Graphics& gfx, const Vector3f& from, const Vector3f& dir, float length);
// A post standing 50 units up from the ground under `at` (at `at` itself without a map) in
// `colour`, with `text` centred 10 units above its top (no text without the console font).
void drawMarker(Graphics& gfx, const Vector3f& at, const Colour& colour, const char* text);
