#pragma once
// The small helpers of the particle system (the vector sums are Vector3f's own). Sine, cosine and powers go
// through double precision and are rounded back, so that every host computes the same floats
// (the effects are part of the deterministic simulation).
#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "src/sysBrisel/maths/vector3f.h"

namespace zen::pmath {

inline float lengthSq(const Vector3f& a) { return dot(a, a); }
inline bool isZero(const Vector3f& a) { return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f; }
// `a` scaled to unit length; unchanged when its length is 0.
inline Vector3f normalised(const Vector3f& a) {
    const float length = std::sqrt(lengthSq(a));
    return length == 0.0f ? a : a * (1.0f / length);
}

// The correctly rounded square root, without the library call that sets errno for a negative x.
inline float squareRoot(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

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
// The truncating conversion gives INT32_MIN for every float outside the 32-bit range, NaN and
// -2^31 itself; every other float converts directly (the particle steps do this often).
inline std::int32_t truncatedOrMin(float x) { return _mm_cvttss_si32(_mm_set_ss(x)); }
// What both conversions give for those floats: each is NaN or a whole number at or beyond the
// range, so the double path's rounding leaves it as it is and only its saturation remains. It
// needs no library call, which keeps the particle walks free of calls.
inline std::int32_t saturated(float x) {
    if (!(x == x)) return 0;
    return x > 0.0f ? INT32_MAX : INT32_MIN;
}
inline std::int32_t trunc(float x) {
    const std::int32_t whole = truncatedOrMin(x);
    return whole != INT32_MIN ? whole : saturated(x);
}
inline std::int32_t nearest(float x) {
    // Inside the 32-bit range the fraction x - trunc(x) is exact in float, so the rounding needs no
    // library call.
    const std::int32_t whole = truncatedOrMin(x);
    if (whole != INT32_MIN) {
        const float fraction = x - float(whole);
        return fraction >= 0.5f ? whole + 1 : fraction <= -0.5f ? whole - 1 : whole;
    }
    return saturated(x);
}
// A 32-bit value as a 16-bit signed one, wrapping as the console's registers do.
inline std::int16_t wrap16(std::int32_t x) { return std::int16_t(std::uint16_t(std::uint32_t(x) & 0xFFFFu)); }

// The fraction dropped, clamped to 0..255 (NaN gives 0); it stays in float: the same byte as
// through the 32-bit conversion.
inline std::uint8_t channel(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return std::uint8_t(int(value));
}

// The four channels of a colour between a key and the next one (their channels as floats, a and b),
// each channel() of the same float sum: the products and the sum are the scalar ones (no
// contraction), four at a time. A NaN sum gives 0, as maxps yields its second operand then.
inline void blendChannels(__m128 a, __m128 b, float w0, float w1, std::uint8_t* out) {
    const __m128 sum = _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(w0)), _mm_mul_ps(b, _mm_set1_ps(w1)));
    const __m128 clamped = _mm_min_ps(_mm_max_ps(sum, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(clamped);
    // Only the low four bytes are kept, so each pack takes its own value twice (no zero to make).
    const __m128i words = _mm_packs_epi32(whole, whole);
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &packed, 4);
}
// The same from the bytes of key `from` and of the next key, converted here.
inline void blendChannels(const std::uint8_t* from, float w0, float w1, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)), zero);
    blendChannels(_mm_cvtepi32_ps(_mm_unpacklo_epi16(bytes, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(bytes, zero)),
                  w0, w1, out);
}

}  // namespace zen::pmath
