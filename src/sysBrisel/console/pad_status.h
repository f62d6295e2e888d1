#pragma once
// The buttons of the four console pads as the console's pad library last read them. The input
// layer publishes each pad's buttons after every poll; engine threads read them at any time.
#include <cstdint>

#include "game/gx/pad_record.h"

namespace ambrel::pad {

constexpr int kPadCount = 4;
constexpr std::uint16_t kButtonB = 0x0200;
constexpr std::uint16_t kButtonX = 0x0400;
constexpr std::uint16_t kButtonStart = 0x1000;

// Pads outside 0..3 are ignored (publish) or read as no buttons (buttons).
void publishButtons(int pad, std::uint16_t buttons);
std::uint16_t buttons(int pad);

}  // namespace ambrel::pad

namespace ambrel::pad {

// One pad's whole status as the game's controller nodes read it once per frame, after the
// shell's poll, correction and input replay: the console's pad record.
using Status = PadRecord;

// The shell registers where the pad records of the tick are read; main thread only.
using StatusReader = Status (*)(int pad);
void setStatusReader(StatusReader reader);
StatusReader statusReader();
// The pad's status; a pad outside 0..3, or no reader, gives an unconnected pad with nothing held.
Status status(int pad);

}  // namespace ambrel::pad
