/*
 * Scales shapes and texts from virtual units to pixels and hands them to the current painter. The
 * painter and the scale are file-level state set together by setVirtualCanvas; until then the kit
 * painter draws at one pixel per unit. Shapes become pixel rectangles here, so a painter needs no
 * more than a fill, a text and a text measure.
 */
#include "game/port/ui/virtual_canvas.h"

#include <algorithm>
#include <cmath>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel::ui {

namespace {

class KitPainter final : public Painter {
public:
    void fillPixels(int x0, int y0, int x1, int y1, Rgba colour) override {
        // Without a system or renderer the fill is dropped.
        BGXGraphics* renderer = gsys != nullptr ? gsys->renderer : nullptr;
        if (renderer == nullptr) return;
        renderer->setPrimaryColour(Colour{colour.r, colour.g, colour.b, colour.a}, true);
        renderer->fillRect(RectArea{x0, y0, x1, y1});
    }
    void text(int x, int y, const char* text, Rgba colour, Rgba second, bool shadow, int glyphWidth,
              int glyphHeight) override {
        if (shadow) {
            drawTextWithShadow(x, y, text, colour, second, glyphWidth, glyphHeight);
        } else {
            drawText(x, y, text, colour, glyphWidth, glyphHeight);
        }
    }
    // The ui:: is needed: unqualified, the name would find this method and recurse without end.
    int textWidth(const char* text, int glyphWidth) override { return ui::textWidth(text, glyphWidth); }
};

KitPainter gKitPainter;
Painter* gPainter = &gKitPainter;
float gScale = 1.0f;

}  // namespace

Painter& kitPainter() { return gKitPainter; }

void setVirtualCanvas(Painter& painter, int screenHeight) {
    // Keeps a pointer, so the painter must outlive its use here.
    gPainter = &painter;
    gScale = static_cast<float>(screenHeight) / kVirtualScreenHeight;
}

float virtualScale() { return gScale; }
int toPixels(float units) { return static_cast<int>(units * gScale + 0.5f); }
int glyphPixels(float units, bool atLeastOne) {
    const int pixels = toPixels(units);
    return atLeastOne ? std::max(pixels, 1) : pixels;
}
Painter& virtualPainter() { return *gPainter; }

void fillRect(float x, float y, float w, float h, Rgba colour) {
    // Rounds both edges instead of the width, so touching rectangles share an edge: at scale 1.5,
    // x 1 and 2 with width 1 give pixels 2 to 3 and 3 to 5.
    gPainter->fillPixels(toPixels(x), toPixels(y), toPixels(x + w), toPixels(y + h), colour);
}

void fillRoundedRect(float x, float y, float w, float h, float radius, Rgba colour) {
    const int x0 = toPixels(x), y0 = toPixels(y), x1 = toPixels(x + w), y1 = toPixels(y + h);
    const int width = x1 - x0, height = y1 - y0;
    if (width < 1 || height < 1) return;
    const int r = std::min({toPixels(radius), width / 2, height / 2});
    // Pixels cut from each end of a row, measured at the row's middle. For r = 4, row 0 has d =
    // 3.5 and a half width of 1.9, cut to 1, so the inset is 3.
    const auto inset = [r](int fromEdge) {
        const double d = static_cast<double>(r) - fromEdge - 0.5;
        return r - static_cast<int>(std::floor(std::sqrt(static_cast<double>(r) * r - d * d)));
    };
    for (int i = 0; i < r; ++i) {
        const int in = inset(i);
        gPainter->fillPixels(x0 + in, y0 + i, x1 - in, y0 + i + 1, colour);
        gPainter->fillPixels(x0 + in, y1 - 1 - i, x1 - in, y1 - i, colour);
    }
    // The straight middle rows in one piece.
    if (height > 2 * r) gPainter->fillPixels(x0, y0 + r, x1, y1 - r, colour);
}

void drawTextCentred(float cx, float cy, const char* text, Rgba colour, float glyphWidth, float glyphHeight) {
    const int gw = glyphPixels(glyphWidth, true), gh = glyphPixels(glyphHeight, true);
    const int width = gPainter->textWidth(text, gw);
    gPainter->text(toPixels(cx) - width / 2, toPixels(cy) - gh / 2, text, colour, colour, false, gw, gh);
}

}  // namespace ambrel::ui
