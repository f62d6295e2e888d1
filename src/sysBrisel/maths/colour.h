#pragma once
// An 8-bit-per-channel colour.
#include <cstdint>

class Stream;

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    void read(Stream& stream);  // red, green, blue and alpha as four bytes

    // Each channel a + (b - a) * t, truncated to a byte.
    static Colour lerp(const Colour& a, const Colour& b, float t);
};
