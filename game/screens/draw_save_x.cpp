/*
 * Runs the pop-up through appearing, shown, vanishing and back to idle, scaling the picture with a
 * damped cosine while the back fades in step. start() sets the duration, which serves both the way
 * in and the way out. Only a close key moves it on from the shown mode.
 */
#include "game/screens/draw_save_x.h"

#include <cmath>
#include <numbers>

#include "game/audio/system_sounds.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kAppearTurns = 4.5f;  // the damped bounce in
constexpr float kVanishTurns = 4.0f;  // ... and out
constexpr std::uint32_t kCloseKeys = Controller::kA | Controller::kStart;

}  // namespace

DrawSaveX::DrawSaveX() : screen("screen/blo/save_x.blo") {
    cross = screen.screen.search(Q2DPane::tagOf("saxx"), true);
    back = screen.screen.search(Q2DPane::tagOf("back"), true);
    cross->pivotToCentre();
    setScale(0.0f);
    Q2DPane::setAlpha(back, 0);
}

void DrawSaveX::setScale(float s) {
    cross->scale[0] = cross->scale[1] = s;
    cross->scale[2] = 0.0f;
}

void DrawSaveX::start(float seconds) {
    mode = kAppearing;
    time = 0.0f;
    duration = seconds;
    Q2DPane::makeResidentTree(&screen.screen);
}

bool DrawSaveX::update(Controller* controller) {
    const float dt = gsys->frameDt;
    switch (mode) {
        case kAppearing: {
            time += dt;
            // A duration of zero or less counts as complete at once and avoids the division.
            const float b = duration > 0.0f ? std::min(time / duration, 1.0f) : 1.0f;
            if (b >= 1.0f) {
                mode = kShown;
                setScale(1.0f);
                Q2DPane::setAlpha(back, kBackAlpha);
            } else {
                // The swing dies out as b nears 1. At b = 0 the scale is 0; at b = 2/9 the cosine
                // is -1 and the picture overshoots to about 1.78.
                setScale(1.0f - std::cos(kAppearTurns * kPi * b) * (1.0f - b));
                Q2DPane::setAlpha(back, static_cast<std::uint8_t>(kBackAlpha * b));
            }
            break;
        }
        case kShown:
            // Without a controller the pop-up stays up.
            if (controller != nullptr && (controller->pressed & kCloseKeys) != 0) {
                mode = kVanishing;
                time = 0.0f;
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
            }
            break;
        case kVanishing: {
            time += dt;
            const float d = duration > 0.0f ? std::min(time / duration, 1.0f) : 1.0f;
            if (d >= 1.0f) {
                mode = kIdle;
                time = duration = 0.0f;
                setScale(0.0f);
                Q2DPane::setAlpha(back, 0);
            } else {
                // The swing grows with d: the scale starts at 1, swells to 1.75 at d = 0.75 and
                // then collapses to 0.
                setScale(1.0f - std::cos(kVanishTurns * kPi * (1.0f - d)) * d);
                Q2DPane::setAlpha(back, static_cast<std::uint8_t>(kBackAlpha * (1.0f - d)));
            }
            break;
        }
        default:
            break;
    }
    screen.update();
    // Read after the switch, so the frame that ends the vanishing already answers true.
    return mode == kIdle;
}

}  // namespace zen
