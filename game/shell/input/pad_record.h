#pragma once
// One console pad as game code reads it: buttons, both sticks, the analog triggers and buttons,
// and whether a controller is connected at all. The input layer fills four of them per tick.
#include <cstdint>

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
    std::int8_t error = 0;  // non-zero: no controller on this pad
};
