#pragma once
// The game controllers the input layer has assigned to the console pads.
#include <SDL.h>

namespace ambrel::input {

// The controller assigned to the pad, or null when the pad has none.
SDL_GameController* controllerForPad(int pad);

// Opens the joystick at this SDL device index as a game controller (window start-up).
void openController(int joystickIndex);
// Closes every open game controller and forgets the players' controllers (window shutdown).
void closeControllers();

}  // namespace ambrel::input
