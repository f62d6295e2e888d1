#pragma once
// Controller rumble for the first two pads. The engine core knows no controllers: the input
// layer installs the handler that drives the real motors.

namespace ambrel::pad {

// Called with the pad number and whether its motor should run.
using RumbleHandler = void (*)(int pad, bool on);

// Installs the handler (null: rumble commands are dropped).
void setRumbleHandler(RumbleHandler handler);
RumbleHandler rumbleHandler();

// The console's motor command: 1 starts the motor of pad 0 or 1, any other command stops it.
void controlMotor(int pad, int command);

}  // namespace ambrel::pad
