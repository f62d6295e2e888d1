#pragma once
// The item panels of the menu screens: each picture "p000", "p001" ... flies in on a parabola
// from the side when its menu opens, floats and shimmers while the menu is open and flies out
// when it closes, driven by the opening state of the menu's panel group.
#include "game/screens/q2d_pane.h"

namespace zen {

// A menu's panel state: mode 0 or 1 opening, 2 open, 3 closing; progress = time / duration.
struct MenuPanelGroup {
    static constexpr int kOpening = 1;
    static constexpr int kOpen = 2;
    static constexpr int kClosing = 3;

    int mode = 0;
    float time = 0.0f;
    float duration = 0.0f;
    float progress = 0.0f;

    bool flying() const { return (mode == kOpening || mode == kClosing) && time < duration; }
};

class MenuPanel : public Q2DPaneCallBack {
public:
    MenuPanel(Q2DPane* pane, const Q2DPane* centre, const MenuPanelGroup* group);

    int update(Q2DPane* pane) override;

    // The flight curve p(t) = a + b t + c t^2 at t.
    float curveX(float t) const { return curve[0][0] + curve[0][1] * t + curve[0][2] * t * t; }
    float curveY(float t) const { return curve[1][0] + curve[1][1] * t + curve[1][2] * t * t; }

    float phase = 0.0f;
    float angularSpeed = 0.0f;
    float scaleAmplitude = 0.0f;
    float swayAmplitude = 0.0f;
    float base[3] = {};
    float sway[2] = {};
    float layout[2] = {};
    float swayFactor = 0.0f;
    const MenuPanelGroup* owner = nullptr;
    float curve[2][3] = {};
};

// Moves "cent" and every picture "p%03d" of the screen under parent and gives each picture a
// panel callback reading group. A "p%03d" pane that is not a picture is fatal.
void setUpMenuPanels(Q2DPane* screen, Q2DPane* parent, MenuPanelGroup* group);

}  // namespace zen
