#include "game/shell/input_devices.h"

namespace ambrel::input {

// No controllers are assigned until the input layer opens them.
SDL_GameController* controllerForPad(int /*pad*/) { return nullptr; }

// Until the input layer keeps a controller list there is nothing to open or close.
void openController(int /*joystickIndex*/) {}
void closeControllers() {}

}  // namespace ambrel::input
