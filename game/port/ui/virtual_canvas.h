#pragma once
// Drawing in virtual units of a screen 480 units high: one scale (screen height / 480) for x and
// y alike from the top-left corner, a pixel being virtual x scale + 0.5, truncated. Shapes and
// texts land on a painter: the program's goes through the renderer and the menu kit's text layer,
// tests record the calls. Main thread only.
#include "game/port/ui/menu_kit.h"

namespace ambrel::ui {

inline constexpr float kVirtualScreenHeight = 480.0f;

// Where the drawing lands, in pixels.
class Painter {
public:
    virtual ~Painter() = default;
    // A filled rectangle [x0, x1) x [y0, y1).
    virtual void fillPixels(int x0, int y0, int x1, int y1, Rgba colour) = 0;
    // A text at its top-left corner; with a shadow, `second` is its second colour.
    virtual void text(int x, int y, const char* text, Rgba colour, Rgba second, bool shadow, int glyphWidth,
                      int glyphHeight) = 0;
    virtual int textWidth(const char* text, int glyphWidth) = 0;
};

// The renderer's rectangles and the menu kit's texts (the layer must be open for texts).
Painter& kitPainter();

// The painter and scale the virtual drawing uses until the next call.
void setVirtualCanvas(Painter& painter, int screenHeight);
float virtualScale();
int toPixels(float units);
// Pixel glyph size of a size in units; `atLeastOne` raises it to 1 pixel when smaller.
int glyphPixels(float units, bool atLeastOne);
Painter& virtualPainter();

void fillRect(float x, float y, float w, float h, Rgba colour);
// Circular corners of r = min(radius, w / 2, h / 2) pixels, drawn as one-pixel rows; nothing below
// one pixel of width or height.
void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour);
// Text centred on (cx, cy), glyph sizes at least 1 pixel.
void drawTextCentred(float cx, float cy, const char* text, Rgba colour, float glyphWidth, float glyphHeight);

}  // namespace ambrel::ui
