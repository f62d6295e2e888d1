/*
 * Flies, sways and folds menu panels according to a group state that the panels only read. The
 * set-up finds the panes by tag and gives each a MenuPanel, whose constructor works out a flight
 * curve ending at the pane's layout position. Each update then takes a base point from the curve
 * while flying, or a sway around the last base while open, and moves the pane to the sum of both.
 */
#include "game/screens/menu_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/port/random_streams.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"menuPanel"};
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFlightStart = 640.0f;  // panels start one screen width beside their place
constexpr float kFlightMiddle = 150.0f;
constexpr float kThinScale = 0.02f;  // a thin line until 70 % of the flight
constexpr float kUnfoldFrom = 0.7f;
constexpr float kAlphaSwing = 87.5f;  // alpha 80..255
constexpr float kAlphaMiddle = 167.5f;
constexpr int kMaxPanels = 1000;  // three decimal digits in the tag

float unitRandom() { return static_cast<float>(ambrel::det::randUi()) / static_cast<float>(ambrel::det::randMax()); }

// The parabola through s, m and e at t = 0, 0.5 and 1.
void parabola(float s, float m, float e, float out[3]) {
    // For s = 0, m = 1 and e = 4 this gives 0, 0 and 4, so p(t) = 4t^2, which is 1 at 0.5 and 4 at
    // 1.
    out[0] = s;
    out[1] = 4.0f * m - 3.0f * s - e;
    out[2] = 2.0f * s + 2.0f * e - 4.0f * m;
}

// The height unfolds linearly over the last 30 % and reaches 0.02 + 0.98 = 1 at t = 1.
float foldScale(float t) { return t < kUnfoldFrom ? kThinScale : kThinScale + (t - kUnfoldFrom) * 0.98f / 0.3f; }

}  // namespace

MenuPanel::MenuPanel(Q2DPane* pane, const Q2DPane* centre, const MenuPanelGroup* group) : owner(group) {
    // Separate statements fix the order in which the four values are drawn from the random stream.
    const float r1 = unitRandom();
    const float r2 = unitRandom();
    const float r3 = unitRandom();
    const float r4 = unitRandom();
    const float sign = r1 * 10.0f > 5.0f ? 1.0f : -1.0f;
    // The speed is 1 to 2 radians a second either way; the scale swings by 0.05 to 0.15 and the
    // place by 5 to 15 pixels.
    angularSpeed = (r2 + 1.0f) * sign;
    scaleAmplitude = r3 * 0.1f + 0.05f;
    swayAmplitude = r4 * 10.0f + 5.0f;

    const float x0 = pane->rect.x0, y0 = pane->rect.y0;
    const float hw = static_cast<float>(pane->width()) / 2.0f, hh = static_cast<float>(pane->height()) / 2.0f;
    const float cx = static_cast<float>(centre->rect.x0) + static_cast<float>(centre->width()) / 2.0f;
    const float cy = static_cast<float>(centre->rect.y0) + static_cast<float>(centre->height()) / 2.0f;
    layout[0] = x0;
    layout[1] = y0;
    const float side = cx > x0 + hw ? -1.0f : 1.0f;  // left of the centre: in from the left
    // A panel left of the centre with x0 = 100 and hw = 50 starts at -590, passes -100 halfway and
    // ends at 100.
    parabola(x0 - hw + side * kFlightStart, x0 - hw + side * kFlightMiddle, x0, curve[0]);
    // Start and middle share the centre's height, so most of the vertical travel falls in the
    // second half.
    parabola(cy - hh, cy - hh, y0, curve[1]);
    base[0] = curve[0][0];
    base[1] = curve[1][0];
}

int MenuPanel::update(Q2DPane* pane) {
    const float dt = gsys->frameDt;
    switch (owner->mode) {
        case 0:
        case MenuPanelGroup::kOpening: {
            // The cosine eases both ends of the flight: progress 0.25 gives t of about 0.15, and
            // 0.5 gives 0.5.
            const float t = (1.0f - std::cos(kPi * owner->progress)) / 2.0f;
            base[0] = curveX(t);
            base[1] = curveY(t);
            pane->scale[0] = pane->scale[2] = 1.0f;
            pane->scale[1] = foldScale(t);
            sway[0] = sway[1] = 0.0f;
            swayFactor = 0.0f;
            break;
        }
        case MenuPanelGroup::kOpen: {
            // The sway grows from nothing over one second, so the panel does not jump when its
            // flight ends.
            swayFactor = std::min(1.0f, swayFactor + dt);
            phase += dt * angularSpeed;
            if (phase > 2.0f * kPi) phase -= 2.0f * kPi;
            if (pane->kind == Q2DPane::kPicture) {
                static_cast<Q2DPicture*>(pane)->alpha =
                    static_cast<std::uint8_t>(roundHalfAway(kAlphaSwing * std::cos(phase) + kAlphaMiddle));
            }
            const float s = 1.0f + swayFactor * scaleAmplitude * std::sin(phase);
            pane->scale[0] = pane->scale[1] = pane->scale[2] = s;
            sway[0] = swayFactor * swayAmplitude * std::sin(phase);
            sway[1] = swayFactor * swayAmplitude * std::cos(phase);
            break;
        }
        case MenuPanelGroup::kClosing: {
            // Closing runs the curve backwards without easing. The sway is left as it was, so the
            // panel departs from where it floated.
            const float t = 1.0f - owner->progress;
            base[0] = curveX(t);
            base[1] = curveY(t);
            pane->scale[0] = pane->scale[2] = 1.0f;
            pane->scale[1] = foldScale(t);
            break;
        }
        default:
            return 1;
    }
    pane->move(roundHalfAway(base[0] + sway[0]), roundHalfAway(base[1] + sway[1]));
    return 1;
}

void setUpMenuPanels(Q2DPane* screen, Q2DPane* parent, MenuPanelGroup* group) {
    Q2DPane* centre = screen->search(Q2DPane::tagOf("cent"), true);
    Q2DPane::moveUnder(centre, parent);
    for (int n = 0; n < kMaxPanels; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "p%03d", n);
        Q2DPane* pane = screen->search(Q2DPane::tagOf(name), false);
        // The first missing number ends the search: with p000, p001 and p003 only two panels are
        // set up.
        if (pane == nullptr) break;
        Q2DPane::moveUnder(pane, parent);
        if (pane->kind != Q2DPane::kPicture) {
            kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, Q2DPane::kPicture);
            kLog.error("Can't set Call Back class.");
        }
        // Must precede the update below, which moves the pane: the constructor reads the layout
        // position from its rect.
        auto* panel = new MenuPanel(pane, centre, group);
        pane->pivotToCentre();
        panel->update(pane);
        pane->callBack = panel;
    }
}

}  // namespace zen
