#pragma once
// The small helpers of the particle system (the vector sums are Vector3f's own). Sine, cosine and powers go
// through double precision and are rounded back, so that every host computes the same floats
// (the effects are part of the deterministic simulation).
#include <cmath>
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

namespace zen::pmath {

inline float lengthSq(const Vector3f& a) { return dot(a, a); }
inline bool isZero(const Vector3f& a) { return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f; }
// `a` scaled to unit length; unchanged when its length is 0.
inline Vector3f normalised(const Vector3f& a) {
    const float length = std::sqrt(lengthSq(a));
    return length == 0.0f ? a : a * (1.0f / length);
}

inline float sine(float x) { return float(std::sin(double(x))); }
inline float cosine(float x) { return float(std::cos(double(x))); }
inline float power(float base, float exponent) { return float(std::pow(double(base), double(exponent))); }

// Rounds to the nearest integer, halves away from zero; trunc drops the fraction. Both saturate
// at the 32-bit range, so that data cannot push a conversion out of range.
inline std::int32_t clampToInt(double x) {
    constexpr double kMax = 2147483647.0, kMin = -2147483648.0;
    if (!(x == x)) return 0;
    if (x >= kMax) return INT32_MAX;
    if (x <= kMin) return INT32_MIN;
    return std::int32_t(x);
}
// Floats strictly inside the 32-bit range convert directly (the particle steps do this often).
inline constexpr float kInt32Limit = 2147483648.0f;
inline bool insideInt32(float x) { return x > -kInt32Limit && x < kInt32Limit; }
inline std::int32_t trunc(float x) { return insideInt32(x) ? std::int32_t(x) : clampToInt(double(x)); }
inline std::int32_t nearest(float x) {
    // Inside the 32-bit range the fraction x - trunc(x) is exact in float, so the rounding needs no
    // library call.
    if (insideInt32(x)) {
        const auto whole = std::int32_t(x);
        const float fraction = x - float(whole);
        return fraction >= 0.5f ? whole + 1 : fraction <= -0.5f ? whole - 1 : whole;
    }
    return clampToInt(std::round(double(x)));
}
// A 32-bit value as a 16-bit signed one, wrapping as the console's registers do.
inline std::int16_t wrap16(std::int32_t x) { return std::int16_t(std::uint16_t(std::uint32_t(x) & 0xFFFFu)); }

}  // namespace zen::pmath
