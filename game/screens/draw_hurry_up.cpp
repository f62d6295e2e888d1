/*
 * Plays the sunset warning as five timed modes, 0 to 4, about 4.1 s in all. start() resets the
 * panes and sets `running`; until then update() and draw() do nothing. Each update() runs the step
 * of the current mode, which gets its progress from 0 to 1 out of advance() and calls next() when
 * it is full, and then updates the pane tree. The last step clears `running` instead.
 */
#include "game/screens/draw_hurry_up.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/gx/frame/view_mapping.h"
#include "game/gx/state/gx_state.h"
#include "game/screens/q2d_graf_context.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kGlowAlphaPerProgress = 510.0f;  // the glows reach full alpha over the second half of mode 0
constexpr float kFlashAlpha = 50.0f;             // the flash peaks at 100
constexpr float kHalfAlpha = 127.5f;
constexpr float kFlashDepth = -200.0f;
constexpr float kSinkDepth = -1000.0f;
constexpr float kSinkDrop = 20.0f;
constexpr std::uint32_t kFogOff = 0;

void scaleTo(Q2DPane* pane, float s) {
    for (float& v : pane->scale) v = s;
}

// Clamping comes before the conversion, because a float outside the byte's range has no defined
// result. Fractions are cut off, so 127.5 becomes 127.
std::uint8_t alphaOf(float value) { return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0f, 255.0f)); }

// 0 -> 1 eased at both ends.
float ease(float a) { return (1.0f - std::cos(kPi * a)) / 2.0f; }

}  // namespace

DrawHurryUp::DrawHurryUp() {
    screen.set("screen/blo/sund.blo", false, false);
    const auto find = [this](const char* tag) { return screen.search(Q2DPane::tagOf(tag), true); };
    root = find("root");
    hurry = find("hurr");
    sunset = find("sund");
    hurryGlow = find("hur2");
    sunsetGlow = find("sun2");
    sun = find("sunl");
    sunWash = find("sunw");
    const auto home = [](const Q2DPane* pane, float(&out)[3]) {
        out[0] = static_cast<float>(pane->rect.x0);
        out[1] = static_cast<float>(pane->rect.y0);
        out[2] = 0.0f;
    };
    // The homes have to be saved before reset(), which moves the words away from them.
    home(hurry, hurryHome);
    home(sunset, sunsetHome);
    home(sun, sunHome);
    mode = 0;
    time = 0.0f;
    duration = 1.0f;
    reset();
}

void DrawHurryUp::reset() {
    root->pivotToCentre();
    // step1() grows the frame from kStartScale, so rootScale has to equal it or the frame would
    // jump when mode 1 begins.
    scaleTo(root, rootScale);
    Q2DPane::setAlpha(hurryGlow, 0);
    Q2DPane::setAlpha(sunsetGlow, 0);
    hurry->move(hurry->rect.x0 - kFlyDistance, hurry->rect.y0);
    Q2DPane::setAlpha(hurry, kWordAlpha);
    sunset->move(sunset->rect.x0 + kFlyDistance, sunset->rect.y0);
    Q2DPane::setAlpha(sunset, kWordAlpha);
    Q2DPane::setAlpha(sun, 0);
    sun->move(static_cast<int>(sunHome[0]), static_cast<int>(sunHome[1]), 0.0f);
    Q2DPane::setAlpha(sunWash, 0);
}

void DrawHurryUp::start() {
    running = 1;
    mode = 0;
    time = 0.0f;
    duration = kModeSeconds[0];
    reset();
}

float DrawHurryUp::advance() {
    time += gsys->frameDt;
    return std::min(1.0f, time / duration);
}

// `nextMode` indexes kModeSeconds and must lie in 0 to 4. Time beyond the end of a mode is
// dropped, not carried over.
void DrawHurryUp::next(int nextMode) {
    mode = nextMode;
    time = 0.0f;
    duration = kModeSeconds[nextMode];
}

void DrawHurryUp::step0() {
    const float a = advance();
    // Positions are computed from the saved homes, not from where reset() left the words. "hurr"
    // runs from 700 right of its home to 700 left of it, "sund" the other way, and both cross
    // their homes at half progress.
    const float travel = 2.0f * kFlyDistance * a;
    hurry->move(static_cast<int>(hurryHome[0] + kFlyDistance - travel), static_cast<int>(hurryHome[1]));
    sunset->move(static_cast<int>(sunsetHome[0] - kFlyDistance + travel), static_cast<int>(sunsetHome[1]));
    if (a > 0.5f) {
        const std::uint8_t glow = alphaOf((a - 0.5f) * kGlowAlphaPerProgress);
        Q2DPane::setAlpha(hurryGlow, glow);
        Q2DPane::setAlpha(sunsetGlow, glow);
    }
    if (a >= 1.0f) next(1);
}

void DrawHurryUp::step1() {
    const float a = advance();
    // Halfway through, the eased value is 0.5 and the scale 0.875.
    scaleTo(root, kStartScale + (1.0f - kStartScale) * ease(a));
    if (a >= 1.0f) {
        scaleTo(root, 1.0f);
        next(2);
    }
}

void DrawHurryUp::step2() {
    const float a = advance();
    const float u = ease(a);
    // A full cosine wave raises the alpha from 0 to 100 at mid-mode and back to 0.
    Q2DPane::setAlpha(sun, alphaOf((1.0f - std::cos(2.0f * kPi * u)) * kFlashAlpha));
    sun->z = kFlashDepth * a;
    if (a >= 1.0f) {
        Q2DPane::setAlpha(sun, 0);
        sun->z = kFlashDepth;
        next(3);
    }
}

void DrawHurryUp::step3() {
    const float a = advance();
    // Cancels the depth of -200 that step2() left on the sun.
    sun->z = 0.0f;
    // Easing twice makes the glow start very slowly: at a quarter of the mode the alpha is only
    // 13, at half 127.
    const std::uint8_t glow = alphaOf((1.0f - std::cos(kPi * ease(a))) * kHalfAlpha);
    Q2DPane::setAlpha(sun, glow);
    Q2DPane::setAlpha(sunWash, glow);
    if (a >= 1.0f) {
        // Sets full alpha outright, since the truncated cosine could stop just short of 255.
        Q2DPane::setAlpha(sun, 255);
        Q2DPane::setAlpha(sunWash, 255);
        next(4);
    }
}

bool DrawHurryUp::step4() {
    const float a = advance();
    const std::uint8_t fade = alphaOf((std::cos(kPi * ease(a)) + 1.0f) * kHalfAlpha);
    // The glows have been at full alpha since the end of mode 0, so all four panes fade together
    // from 255 to 0.
    for (Q2DPane* pane : {sun, sunWash, hurryGlow, sunsetGlow}) Q2DPane::setAlpha(pane, fade);
    sun->move(static_cast<int>(sunHome[0]), static_cast<int>(sunHome[1] + kSinkDrop * a), kSinkDepth * a);
    if (a < 1.0f) return false;
    // draw() checks this flag, so the frame on which the show ends is no longer drawn.
    running = 0;
    return true;
}

bool DrawHurryUp::update() {
    if (running == 0) return false;
    bool ended = false;
    switch (mode) {
        case 0:
            step0();
            break;
        case 1:
            step1();
            break;
        case 2:
            step2();
            break;
        case 3:
            step3();
            break;
        default:
            ended = step4();
            break;
    }
    Q2DPane::update(&screen);
    return ended;
}

void DrawHurryUp::draw(Graphics& /*gfx*/) {
    if (running == 0) return;
    // The wide view is switched on only after the running check, so each switch on is matched by
    // the switch off at the end.
    ambrel::view::setHudWide(true);
    const int w = std::max(Q2DScreen::kWidth, static_cast<int>(ambrel::view::hudVirtualWidth()));
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    Q2DPerspGraph port(w, Q2DScreen::kHeight);
    port.setPort();
    screen.draw((w - Q2DScreen::kWidth) / 2, 0, &port);
    ambrel::view::setHudWide(false);
}

}  // namespace zen
