#pragma once
// A framed window: four corner images and the edges stretched between them around a
// colour-graded content area, which also clips the window's children.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "game/screens/q2d_pane.h"

struct Texture;

class Q2DWindow : public Q2DPane {
public:
    enum Corner : int { kTopLeft, kTopRight, kBottomLeft, kBottomRight, kCornerCount };

    Q2DWindow() { kind = kWindow; }
    ~Q2DWindow() override;

    void loadResource() override;
    void makeResident() override;
    void draw(int x, int y) override;
    // The frame (when the window is at least its minimum size), then the clip narrowed to the content.
    void drawSelf(int x, int y, const Matrix4f& matrix) override;

    void setCornerName(int corner, const char* name);

    char* cornerNames[kCornerCount] = {};  // owned
    Q2DRect contentRect;
    Texture* corners[kCornerCount] = {};
    std::uint32_t cornerMirror = 0;
    q2d::Rgba contentColours[kCornerCount] = {};  // top-left, top-right, bottom-left, bottom-right
    std::int16_t minWidth = 0;
    std::int16_t minHeight = 0;
};
