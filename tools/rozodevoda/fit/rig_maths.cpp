/*
 * Holds the vector and matrix steps that posing and model loading build on. A matrix has its 3x3
 * part in columns 0 to 2 and its translation in column 3, which points take and directions do not.
 * The functions keep no state, and degenerate input gives a fixed fallback instead of a division
 * by zero.
 */
#include "tools/rozodevoda/fit/rig_maths.h"

#include <algorithm>
#include <cmath>

namespace mm {
namespace {

constexpr float kParallel = 1e-6f;   // a shorter cross product means parallel directions
constexpr float kAxisChoice = 0.9f;  // beyond this |a.x| the half turn's axis is found with +Y

}  // namespace

float length3(const Vec3f& a) { return std::sqrt(dot3(a, a)); }

Vec3f unitOrUp(const Vec3f& a) {
    const float length = length3(a);
    // Written as a negation so that a NaN length also ends up here.
    if (!(length > kZeroLength)) return {0.0f, 1.0f, 0.0f};
    return scaled(a, 1.0f / length);
}

Vec3f transformPoint(const ambrel::Mtx34& m, const Vec3f& p) {
    const ambrel::Vec3 r = ambrel::mulPoint(m, {p[0], p[1], p[2]});
    return {r.x, r.y, r.z};
}

Vec3f transformDir(const ambrel::Mtx34& m, const Vec3f& d) {
    const ambrel::Vec3 r = ambrel::mulDir(m, {d[0], d[1], d[2]});
    return {r.x, r.y, r.z};
}

Vec3f translationOf(const ambrel::Mtx34& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

// Writes the last column only and relies on a new Mtx34 being the identity.
ambrel::Mtx34 translationMatrix(const Vec3f& t) {
    ambrel::Mtx34 r;
    for (int i = 0; i < 3; ++i) r.m[i][3] = t[i];
    return r;
}

ambrel::Mtx34 uniformScale(float s) {
    ambrel::Mtx34 r;
    for (int i = 0; i < 3; ++i) r.m[i][i] = s;
    return r;
}

ambrel::Mtx34 inverse(const ambrel::Mtx34& m) {
    const auto& a = m.m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    // The absolute value lets mirrored matrices, whose determinant is negative, be inverted as
    // well.
    if (!(std::fabs(det) >= kZeroLength)) return ambrel::Mtx34::identity();
    const float k = 1.0f / det;
    ambrel::Mtx34 r;
    r.m[0] = {c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k, 0};
    r.m[1] = {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k, 0};
    r.m[2] = {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k, 0};
    // From y = A x + t follows x = A⁻¹ y - A⁻¹ t, so the inverted 3x3 part must be complete before
    // this step.
    const Vec3f t = transformDir(r, translationOf(m));
    for (int i = 0; i < 3; ++i) r.m[i][3] = -t[i];
    return r;
}

ambrel::Mtx34 rotationBetween(const Vec3f& a, const Vec3f& b) {
    // Rounding can lift the dot product of two unit vectors just above 1, where acos would give
    // NaN.
    const float k = std::clamp(dot3(a, b), -1.0f, 1.0f);
    Vec3f axis = cross3(a, b);
    float angle = std::acos(k);
    if (length3(axis) < kParallel) {
        if (k > 0.0f) return ambrel::Mtx34::identity();
        // Opposite directions have no cross product to turn about, so any axis at right angles to
        // a will do. For a = (1, 0, 0) the cross product with +X would be zero, hence +Y.
        axis = std::fabs(a[0]) < kAxisChoice ? cross3(a, {1.0f, 0.0f, 0.0f}) : cross3(a, {0.0f, 1.0f, 0.0f});
        angle = 3.1415927f;
    }
    const Vec3f n = unitOrUp(axis);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    ambrel::Mtx34 r;
    // Axis and angle written out as a matrix. For a = +X and b = +Y the axis is +Z with c = 0 and
    // s = 1, and the first column becomes (0, 1, 0), which is b.
    r.m[0] = {c + t * n[0] * n[0], t * n[0] * n[1] - s * n[2], t * n[0] * n[2] + s * n[1], 0};
    r.m[1] = {t * n[1] * n[0] + s * n[2], c + t * n[1] * n[1], t * n[1] * n[2] - s * n[0], 0};
    r.m[2] = {t * n[2] * n[0] - s * n[1], t * n[2] * n[1] + s * n[0], c + t * n[2] * n[2], 0};
    return r;
}

}  // namespace mm
