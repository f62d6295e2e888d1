#pragma once
// Drives the engine core's pad motor commands with SDL2's controller rumble.

namespace ambrel::input {

// Installs the rumble handler of ambrel::pad::controlMotor; called once the input layer is up.
void installPadRumble();

}  // namespace ambrel::input
