#pragma once
// The small maths of fitting a model to the game skeleton: three-float vectors, the inverse of a
// 3x4 matrix and the rotation that turns one direction onto another.
#include <array>

#include "maplib/gameformats/model_pose.h"

namespace mm {

using Vec3f = std::array<float, 3>;

inline constexpr float kZeroLength = 1e-12f;  // lengths and determinants at or below this are zero

inline Vec3f add(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec3f sub(const Vec3f& a, const Vec3f& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec3f scaled(const Vec3f& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline float dot3(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3f cross3(const Vec3f& a, const Vec3f& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float length3(const Vec3f& a);
// a / |a|, or (0, 1, 0) when |a| is zero.
Vec3f unitOrUp(const Vec3f& a);

Vec3f transformPoint(const ambrel::Mtx34& m, const Vec3f& p);
Vec3f transformDir(const ambrel::Mtx34& m, const Vec3f& d);
Vec3f translationOf(const ambrel::Mtx34& m);
ambrel::Mtx34 translationMatrix(const Vec3f& t);
ambrel::Mtx34 uniformScale(float s);

// The inverse by cofactors of the 3x3 part, the translation carried through; the identity for a
// matrix whose determinant is zero.
ambrel::Mtx34 inverse(const ambrel::Mtx34& m);
// The rotation turning unit direction a onto unit direction b; half a turn for opposite ones.
ambrel::Mtx34 rotationBetween(const Vec3f& a, const Vec3f& b);

}  // namespace mm
