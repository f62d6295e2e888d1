#pragma once
// Angles in radians: the constants of the game's angle maths, wrapping into one turn and the
// signed difference of two angles.
#include <cmath>

namespace ambrel::maths {

inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kPi = 3.1415927f;
inline constexpr float kDegreesToRadians = 0.017453292f;  // pi / 180

struct SinCos {
    float sin;
    float cos;
};

// std::fmod(angle, 2 pi): an angle within one turn either way is its own remainder, as the library
// gives it (signed zeros too), without the library call that most angles asked for would make.
inline float turnRemainder(float angle) { return std::fabs(angle) < kTwoPi ? angle : std::fmod(angle, kTwoPi); }
// The angle brought into [0, 2 pi) by that remainder (a remainder of -0 stays -0).
inline float wrapTurn(float angle) {
    angle = turnRemainder(angle);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// The sine and cosine of the angle. Most joints and objects turn about one or two axes only: a
// zero angle skips the library call with the values it gives, sin(+-0) = +-0 and cos(+-0) = 1.
inline SinCos sinCos(float angle) {
    if (angle == 0.0f) return {angle, 1.0f};
    return {std::sin(angle), std::cos(angle)};
}

}  // namespace ambrel::maths

// One step each way: a result in [0, 2 pi) for an angle in [-2 pi, 4 pi).
float wrapAngle(float angle);
// a - b brought into [-pi, pi); a difference of exactly pi gives -pi.
float angleDifference(float a, float b);
