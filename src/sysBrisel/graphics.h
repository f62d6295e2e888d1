#pragma once
// The renderer interface the engine draws through. So far only what start-up and the loading
// screen use; the drawing itself comes with the renderer.
#include "src/sysBrisel/colour.h"

// A screen rectangle: left, top, right, bottom in pixels.
struct RectArea {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

class Graphics {
public:
    static constexpr int kScreenWidth = 640;  // the console's frame
    static constexpr int kScreenHeight = 480;

    virtual ~Graphics() = default;

    // Starts drawing a frame of the given size.
    virtual void beginFrame(int width, int height);
    // An orthographic projection mapping the rectangle onto the screen.
    virtual void setOrthogonal(const RectArea& area);
    // The colour of the next primitives; its alpha is scaled by the fade factor.
    virtual void setPrimaryColour(const Colour& colour);
    virtual void setSecondaryColour(const Colour& colour);
    virtual void fillRectangle(const RectArea& area);

    RectArea screen() const { return RectArea{0, 0, screenWidth, screenHeight}; }

    int screenWidth = kScreenWidth;
    int screenHeight = kScreenHeight;
    float fadeFactor = 1.0f;  // 0 faded out, 1 fully shown
    Colour primaryColour;
    Colour secondaryColour;
    RectArea orthogonal;
};
