/*
 * Routes the pad code's motor commands to SDL: the installed handler finds the pad's controller
 * and starts or stops its rumble, skipping a pad without one.
 */
#include "game/shell/input/pad_rumble.h"

#include <SDL.h>

#include "game/shell/input/input_devices.h"
#include "src/sysBrisel/console/pad_motor.h"

namespace ambrel::input {

namespace {

constexpr Uint16 kMotorStrength = 0x9000;  // both the low- and the high-frequency motor
constexpr Uint32 kRumbleMilliseconds = 120;

void rumble(int pad, bool on) {
    SDL_GameController* controller = controllerForPad(pad);
    if (controller == nullptr) return;
    if (on) {
        // The rumble stops by itself after 120 ms unless another command renews it.
        SDL_GameControllerRumble(controller, kMotorStrength, kMotorStrength, kRumbleMilliseconds);
    } else {
        SDL_GameControllerRumble(controller, 0, 0, 0);
    }
}

}  // namespace

void installPadRumble() { pad::setRumbleHandler(rumble); }

}  // namespace ambrel::input
