#pragma once
// The small shared types of the game formats: two- and three-float vectors and the byte colour.
#include <cstdint>
#include <cstring>

namespace ambrel {

struct Vec2 {
    float u = 0.0f, v = 0.0f;
};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A colour: four bytes R, G, B, A in memory order, exactly as the files store them.
using Colour = std::uint32_t;

inline Colour makeColour(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    const std::uint8_t bytes[4] = {r, g, b, a};
    Colour c;
    std::memcpy(&c, bytes, sizeof c);
    return c;
}

// Byte i of a colour: 0 R, 1 G, 2 B, 3 A.
inline std::uint8_t colourByte(Colour c, int i) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &c, sizeof c);
    return bytes[i & 3];
}

inline bool rgbIsBlack(Colour c) { return colourByte(c, 0) == 0 && colourByte(c, 1) == 0 && colourByte(c, 2) == 0; }

inline constexpr Colour kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace ambrel
