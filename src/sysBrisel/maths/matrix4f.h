#pragma once
// 4x4 float matrices, row-major (element (r, c) is m[r][c]); points are column vectors
// multiplied from the right, the translation is column 3 and an affine matrix has row 3 = (0, 0, 0, 1).
// Several operations work on the affine part only (rows 0 to 2) and leave row 3 as it was.
// The product is inline: every joint of every model takes several a frame.
#include <emmintrin.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

struct Quat;

struct Matrix4f {
    float m[4][4];

    void makeIdentity();  // all sixteen elements written
    // out = this x other over the affine part (row 3 of out is not written); returns this.
    // out may be this or other.
    const Matrix4f& multiplyTo(const Matrix4f& other, Matrix4f& out) const;
    // this = this x other over all sixteen elements.
    void multiply(const Matrix4f& other);
    // out = the affine inverse of this; out may be this.
    void inverse(Matrix4f& out) const;
    // The view matrix from the eye towards the target: rows right, up, back. With an up vector
    // that row is the vector exactly as given.
    void makeLookAt(const Vector3f& eye, float tx, float ty, float tz, const Vector3f* up = nullptr);

    // this = T R S, with R the Euler rotation about x first, then y, then z.
    void makeSRT(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation);
    // this = T R(q) S; the quaternion is used as given, not normalised.
    void makeTQS(const Vector3f& translation, const Quat& rotation, const Vector3f& scale);
    // Orthographic projection; clip-space depth runs from -1 at near to 0 at far.
    void makeOrtho(float top, float bottom, float left, float right, float nearPlane, float farPlane);
    // Perspective projection from the vertical field of view in degrees; depth over w runs from
    // -1 at near to 0 at far.
    void makePerspective(float fov, float aspect, float nearPlane, float farPlane);
};

// Inline here, where the matrix is complete: the collision parts take it for each part each tick.
inline void Vector3f::transformPoint(const Matrix4f& matrix) {
    const auto& m = matrix.m;
    const Vector3f v = *this;
    x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
    y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
    z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
}

// T R with unit scale, built by makeSRT and kept for the rotation and translation it was last
// built from: a creature builds its standing frame several times a tick from the same values.
// Scaling its columns afterwards gives makeSRT's matrix with that scale to the bit.
class KeptUnitFrame {
public:
    const Matrix4f& of(const Vector3f& rotation, const Vector3f& translation);

private:
    std::uint32_t key_[6] = {};  // the values' bits: -0 and 0 are told apart, a NaN matches itself
    bool built_ = false;
    Matrix4f frame_{};
};

// makeSRT's matrix, kept for the scale, rotation and translation it was last built from: a creature
// drawn in both passes of a tick, or one standing still, builds its matrix from the same values
// again, and makeSRT writes all sixteen elements from these nine values alone.
class KeptSRT {
public:
    const Matrix4f& of(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation) {
        const std::uint32_t key[9] = {
            std::bit_cast<std::uint32_t>(scale.x),       std::bit_cast<std::uint32_t>(scale.y),
            std::bit_cast<std::uint32_t>(scale.z),       std::bit_cast<std::uint32_t>(rotation.x),
            std::bit_cast<std::uint32_t>(rotation.y),    std::bit_cast<std::uint32_t>(rotation.z),
            std::bit_cast<std::uint32_t>(translation.x), std::bit_cast<std::uint32_t>(translation.y),
            std::bit_cast<std::uint32_t>(translation.z)};
        // The bits, not the values: -0 and 0 are told apart, and a NaN matches itself.
        std::uint32_t differ = built_ ? 0u : 1u;
        for (int i = 0; i < 9; ++i) differ |= key[i] ^ key_[i];
        if (differ == 0) return matrix_;
        matrix_.makeSRT(scale, rotation, translation);
        for (int i = 0; i < 9; ++i) key_[i] = key[i];
        built_ = true;
        return matrix_;
    }

private:
    std::uint32_t key_[9] = {};
    bool built_ = false;
    Matrix4f matrix_{};
};

// The 3x4 affine inverse of rows `a` (3x3 part by its adjugate over `det`, then the translation),
// written to the first three rows of `r`; shared by the 4x4 and 3x4 matrices.
inline const Matrix4f& Matrix4f::multiplyTo(const Matrix4f& other, Matrix4f& out) const {
    // Four columns at a time, each the scalar sum in its order, ((a0 b0 + a1 b1) + a2 b2) + a3:
    // no contraction, and the translation column alone adds a3, as -0.0 added changes no value.
    const __m128 b0 = _mm_loadu_ps(other.m[0]);
    const __m128 b1 = _mm_loadu_ps(other.m[1]);
    const __m128 b2 = _mm_loadu_ps(other.m[2]);
    const __m128 translationOnly = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
    const __m128 minusZeros = _mm_set_ps(0.0f, -0.0f, -0.0f, -0.0f);
    __m128 r[3];  // every input is read before out is written: out may be this or other
    for (int row = 0; row < 3; ++row) {
        const __m128 a = _mm_loadu_ps(m[row]);
        const __m128 sum = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(a, a, 0x00), b0), _mm_mul_ps(_mm_shuffle_ps(a, a, 0x55), b1)),
            _mm_mul_ps(_mm_shuffle_ps(a, a, 0xAA), b2));
        r[row] = _mm_add_ps(sum, _mm_or_ps(_mm_and_ps(a, translationOnly), minusZeros));
    }
    for (int row = 0; row < 3; ++row) _mm_storeu_ps(out.m[row], r[row]);
    return *this;
}

void invertAffineRows(const float (*a)[4], float det, float (*r)[4]);
