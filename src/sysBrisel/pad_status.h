#pragma once
// The buttons of the four console pads as the console's pad library last read them. The input
// layer publishes each pad's buttons after every poll; engine threads read them at any time.
#include <cstdint>

namespace ambrel::pad {

constexpr int kPadCount = 4;
constexpr std::uint16_t kButtonB = 0x0200;
constexpr std::uint16_t kButtonX = 0x0400;
constexpr std::uint16_t kButtonStart = 0x1000;

// Pads outside 0..3 are ignored (publish) or read as no buttons (buttons).
void publishButtons(int pad, std::uint16_t buttons);
std::uint16_t buttons(int pad);

}  // namespace ambrel::pad
