#pragma once
// One console pad record as the console's pad library fills it: buttons, both sticks, the analog
// triggers and buttons, and whether a controller is connected at all. The input layer fills four
// of them per tick; the pad start-up resets them and the engine's controller nodes read them.
#include <cstdint>

// The record's error byte when no controller is on the pad (0: connected).
inline constexpr std::int8_t kPadNoController = -1;

struct PadRecord {
    std::uint16_t buttons = 0;
    std::int8_t stickX = 0;
    std::int8_t stickY = 0;
    std::int8_t cStickX = 0;
    std::int8_t cStickY = 0;
    std::uint8_t triggerL = 0;
    std::uint8_t triggerR = 0;
    std::uint8_t analogA = 0;
    std::uint8_t analogB = 0;
    std::int8_t error = 0;  // kPadNoController: no controller on this pad
};
// The console's record is 12 bytes (one of padding after the error byte).
static_assert(sizeof(PadRecord) == 12);

// A pad with nothing held and no controller on it.
inline constexpr PadRecord kUnconnectedPad{.error = kPadNoController};
