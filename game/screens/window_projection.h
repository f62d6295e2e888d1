#pragma once
// Points of a pane's plane mapped to window pixels: through the pane's matrix and the graphics
// layer's projection onto the viewport of the render target, then onto the game area of the
// window (y down from the window's top).
#include "game/screens/screen_prompt_hooks.h"
#include "src/sysBrisel/maths/matrix4f.h"

namespace q2d {

// False when the point lies in the eye's plane or there is no viewport or target to map onto.
bool projectPoint(const Matrix4f& matrix, float x, float y, float& windowX, float& windowY);
// The same through the graphics layer's current position matrix.
bool projectToWindowPixels(float x, float y, float& windowX, float& windowY);
// The four corners; when all project, the integer rectangle around them.
bool projectRect(const Matrix4f& matrix, float x0, float y0, float x1, float y1, WindowRect& out);

}  // namespace q2d
