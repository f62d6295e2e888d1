// The console's motor command, served for the first two pads through the input layer's handler.
#include "src/sysBrisel/console/pad_motor.h"

namespace ambrel::pad {

namespace {

constexpr int kRumblePads = 2;  // only pads 0 and 1 have a motor here
constexpr int kMotorStart = 1;  // the console's "rumble" command; others stop the motor

RumbleHandler gRumbleHandler = nullptr;

}  // namespace

void setRumbleHandler(RumbleHandler handler) { gRumbleHandler = handler; }
RumbleHandler rumbleHandler() { return gRumbleHandler; }

void controlMotor(int pad, int command) {
    if (pad < 0 || pad >= kRumblePads || gRumbleHandler == nullptr) return;
    gRumbleHandler(pad, command == kMotorStart);
}

}  // namespace ambrel::pad
