/*
 * Shows the ship-parts layout under a black fade and reports how the player leaves it. start() or
 * showAgain() must come first; then update() moves `state` along as the fade ends or a button is
 * pressed, and draw() uses the same state and the fade's phase to decide whether the layout may be
 * seen yet.
 */
#include "game/screens/draw_ufo_parts.h"

#include "game/audio/system_sounds.h"
#include "game/port/two_pass_tick.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/graphics.h"

namespace zen {
namespace {

constexpr Colour kBlack{0, 0, 0, 255};
constexpr float kAppearSeconds = 0.375f;
constexpr float kCloseSeconds = 0.25f;
constexpr float kFadeDelay = 0.25f;
constexpr float kFadeLead = -0.25f;  // the second layer starts a quarter second after the first
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;

void startFade(ScreenFade& fade, int variant, float seconds) {
    fade.start(variant, seconds, kFadeDelay, kBlack, kBlack);
    // Set after fade.start(), so these times replace whatever it put there.
    fade.timeA = 0.0f;
    fade.timeB = kFadeLead;
    fade.spare = seconds;
}

}  // namespace

DrawUfoParts::DrawUfoParts() : drawer("screen/blo/ufo_p.blo") { popIn.init(&drawer.screen); }

void DrawUfoParts::start() {
    Q2DPane::makeResidentTree(&drawer.screen);
    state = kAppearing;
    drawer.markMissingParts();
    startFade(fade, 0, kAppearSeconds);
    popIn.startPop();
}

void DrawUfoParts::showAgain() {
    Q2DPane::makeResidentTree(&drawer.screen);
    drawer.markMissingParts();
    state = kShown;
}

// The fade is advanced before the states are looked at, so the call in which it ends also changes
// the state. A or START returns true at once and stays in kShown; B sets the result now but
// returns true only when the closing fade is over.
bool DrawUfoParts::update(Controller* controller) {
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    if (fade.running != 0) fade.update();
    bool leave = false;
    if (state == kAppearing) {
        if (fade.running == 0) state = kShown;
    } else if (state == kShown) {
        if ((pressed & kDecide) != 0) {
            playSysSeByIndex(kSeRowDecide1);
            result = kSave;
            leave = true;
        } else if ((pressed & Controller::kB) != 0) {
            playSysSeByIndex(kSeRowCancel);
            result = kBack;
            state = kClosing;
            startFade(fade, 1, kCloseSeconds);
        }
    } else if (state == kClosing) {
        if (fade.running == 0) {
            state = kHidden;
            leave = true;
        }
    }
    drawer.update();
    popIn.update();
    return leave;
}

void DrawUfoParts::draw(Graphics& gfx) {
    if (state == kHidden) return;
    const bool fadingOut = (fade.phase & ScreenFade::kFadingOut) != 0;
    const bool fadingIn = (fade.phase & ScreenFade::kFadingIn) != 0;
    // The layout is drawn only in the half of a fade in which it should show behind the cover; in
    // the other half the fade is drawn alone.
    const bool covered =
        state == kShown || (state == kAppearing && fadingOut) || (state == kClosing && fadingIn && fade.running != 0);
    if (covered && !ambrel::det::glSuppressed()) {
        gfx.setViewport(gfx.screen());
        gfx.setScissor(gfx.screen());
        gfx.setClearColour(kBlack);
        gfx.applyClearColour();
        drawer.draw();
    }
    if (fade.running != 0) fade.draw(gfx);
}

}  // namespace zen
