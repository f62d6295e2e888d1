#pragma once
// The open game controllers, in the order they were opened, and which of them drive the console
// pads. Controllers are opened at window start-up and on hot-plug, closed when unplugged and at
// window shutdown. Main thread only.
#include <SDL.h>

#include <vector>

namespace ambrel::input {

struct OpenController {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;  // the joystick instance id
};

// The controller assigned to the pad (pad 0 player 1, pad 1 player 2), or null when it has none.
SDL_GameController* controllerForPad(int pad);

// Opens the joystick at this SDL device index as a game controller (start-up and hot-plug).
// Devices without a controller mapping and motion or touchpad sub-devices are logged and skipped.
void openController(int joystickIndex);
// An unplugged controller (by instance id): closed and forgotten, its manual slot left pending.
// Reassigns the players even when the id was not open.
void removeController(SDL_JoystickID id);
// Closes every open game controller and forgets the players' controllers (window shutdown).
void closeControllers();

const std::vector<OpenController>& openControllers();
bool controllerConnected();  // at least one controller is open
// The open controller with this instance id, or null.
SDL_GameController* findController(SDL_JoystickID id);

}  // namespace ambrel::input
