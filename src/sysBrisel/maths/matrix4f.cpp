/*
 * Builds and combines the 4x4 matrices for placing objects, viewing and projecting. The makers
 * overwrite all sixteen elements, so a matrix needs no clearing before them. Products and inverses
 * are worked out in a local and copied at the end, which lets the result replace an input.
 * KeptUnitFrame sits on top of makeSRT and skips the rebuild when its inputs repeat.
 */
#include "src/sysBrisel/maths/matrix4f.h"

#include <bit>
#include <cmath>

#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/maths/quat.h"

void Matrix4f::makeIdentity() {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
}

void Matrix4f::multiply(const Matrix4f& other) {
    Matrix4f r;
    for (int row = 0; row < 4; ++row) {
        for (int c = 0; c < 4; ++c) {
            r.m[row][c] = m[row][0] * other.m[0][c] + m[row][1] * other.m[1][c] + m[row][2] * other.m[2][c] +
                          m[row][3] * other.m[3][c];
        }
    }
    *this = r;
}

// Needs a det other than 0, and r must not overlap a, since elements of a are still read after the
// first ones of r are written.
void invertAffineRows(const float (*a)[4], float det, float (*r)[4]) {
    r[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    r[0][1] = -(a[0][1] * a[2][2] - a[2][1] * a[0][2]) / det;
    r[0][2] = (a[0][1] * a[1][2] - a[1][1] * a[0][2]) / det;
    r[1][0] = -(a[1][0] * a[2][2] - a[2][0] * a[1][2]) / det;
    r[1][1] = (a[0][0] * a[2][2] - a[2][0] * a[0][2]) / det;
    r[1][2] = -(a[0][0] * a[1][2] - a[1][0] * a[0][2]) / det;
    r[2][0] = (a[1][0] * a[2][1] - a[2][0] * a[1][1]) / det;
    r[2][1] = -(a[0][0] * a[2][1] - a[2][0] * a[0][1]) / det;
    r[2][2] = (a[0][0] * a[1][1] - a[1][0] * a[0][1]) / det;
    for (int row = 0; row < 3; ++row) {
        // Comes after the 3x3 part, which it multiplies with the old translation and negates. A
        // scale of 2 with translation 6 on x inverts to 0.5 and -3, so 8 goes back to 1.
        r[row][3] = -(r[row][0] * a[0][3] + r[row][1] * a[1][3] + r[row][2] * a[2][3]);
    }
}

void Matrix4f::inverse(Matrix4f& out) const {
    const auto& a = m;
    const float det = a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
                      a[2][0] * a[1][1] * a[0][2] - a[0][1] * a[1][0] * a[2][2] - a[0][0] * a[2][1] * a[1][2];
    Matrix4f r{};
    // Only an exact 0 takes this branch; Matrix34f::inverse instead refuses determinants within a
    // small threshold.
    if (det == 0.0f) {
        // No rotation to undo: the identity with the translation negated.
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        r.m[0][3] = -a[0][3];
        r.m[1][3] = -a[1][3];
        r.m[2][3] = -a[2][3];
    } else {
        invertAffineRows(a, det, r.m);
    }
    r.m[3][3] = 1.0f;
    out = r;
}

void Matrix4f::makeLookAt(const Vector3f& eye, float tx, float ty, float tz, const Vector3f* up) {
    // Points from the target to the eye, because the view looks along its own negative z.
    Vector3f back{eye.x - tx, eye.y - ty, eye.z - tz};
    back.normalise();
    Vector3f right;
    Vector3f upRow;
    if (up == nullptr) {
        // The y axis crossed with back, written out. With back = (0, 0, 1) it is (1, 0, 0), and
        // back x right then gives (0, 1, 0) as up.
        right = Vector3f{back.z, 0.0f, -back.x};
        right.normaliseXZ();
        upRow = cross(back, right);
        upRow.normalise();
    } else {
        right = cross(*up, back);
        right.normalise();
        // The rows are at right angles only if the caller's vector is perpendicular to back, and
        // nothing here adjusts it.
        upRow = *up;
    }
    const Vector3f* rows[3] = {&right, &upRow, &back};
    for (int row = 0; row < 3; ++row) {
        m[row][0] = rows[row]->x;
        m[row][1] = rows[row]->y;
        m[row][2] = rows[row]->z;
        // Moves the eye to the origin of the view: row · eye plus this term is 0.
        m[row][3] = -dot(*rows[row], eye);
    }
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

// Each scale factor multiplies a whole column, so scaling acts on the point before the rotation. A
// quarter turn about z with unit scale makes column 0 (0, 1, 0): the x axis goes to the y axis.
void Matrix4f::makeSRT(const Vector3f& scale, const Vector3f& rotation, const Vector3f& translation) {
    const auto [sx, cx] = ambrel::maths::sinCos(rotation.x);
    const auto [sy, cy] = ambrel::maths::sinCos(rotation.y);
    const auto [sz, cz] = ambrel::maths::sinCos(rotation.z);
    // Rz Ry Rx: the x turn first.
    m[0][0] = cy * cz * scale.x;
    m[1][0] = cy * sz * scale.x;
    m[2][0] = -sy * scale.x;
    m[0][1] = (sx * sy * cz - cx * sz) * scale.y;
    m[1][1] = (sx * sy * sz + cx * cz) * scale.y;
    m[2][1] = sx * cy * scale.y;
    m[0][2] = (cx * sy * cz + sx * sz) * scale.z;
    m[1][2] = (cx * sy * sz - sx * cz) * scale.z;
    m[2][2] = cx * cy * scale.z;
    m[0][3] = translation.x;
    m[1][3] = translation.y;
    m[2][3] = translation.z;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

// The reference is to the kept member, so a later call with other values changes what an earlier
// caller still holds.
const Matrix4f& KeptUnitFrame::of(const Vector3f& rotation, const Vector3f& translation) {
    const std::uint32_t key[6] = {
        std::bit_cast<std::uint32_t>(rotation.x),    std::bit_cast<std::uint32_t>(rotation.y),
        std::bit_cast<std::uint32_t>(rotation.z),    std::bit_cast<std::uint32_t>(translation.x),
        std::bit_cast<std::uint32_t>(translation.y), std::bit_cast<std::uint32_t>(translation.z)};
    // Starts from built_ because key_ begins as zeros: an all-zero first request would otherwise
    // match and return a frame that was never built.
    bool same = built_;
    for (int i = 0; i < 6; ++i) same = same && key[i] == key_[i];
    if (same) return frame_;
    frame_.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, rotation, translation);
    for (int i = 0; i < 6; ++i) key_[i] = key[i];
    built_ = true;
    return frame_;
}

// The 3x3 part is a pure rotation before scaling only for a unit quaternion. With x = y = 0 and z
// = w = sqrt(1/2), column 0 is (0, 1, 0), a quarter turn about z.
void Matrix4f::makeTQS(const Vector3f& translation, const Quat& rotation, const Vector3f& scale) {
    const float x = rotation.x;
    const float y = rotation.y;
    const float z = rotation.z;
    const float w = rotation.w;
    m[0][0] = (1.0f - 2.0f * y * y - 2.0f * z * z) * scale.x;
    m[1][0] = (2.0f * x * y + 2.0f * z * w) * scale.x;
    m[2][0] = (2.0f * x * z - 2.0f * y * w) * scale.x;
    m[0][1] = (2.0f * x * y - 2.0f * z * w) * scale.y;
    m[1][1] = (1.0f - 2.0f * x * x - 2.0f * z * z) * scale.y;
    m[2][1] = (2.0f * y * z + 2.0f * x * w) * scale.y;
    m[0][2] = (2.0f * x * z + 2.0f * y * w) * scale.z;
    m[1][2] = (2.0f * y * z - 2.0f * x * w) * scale.z;
    m[2][2] = (1.0f - 2.0f * x * x - 2.0f * y * y) * scale.z;
    m[0][3] = translation.x;
    m[1][3] = translation.y;
    m[2][3] = translation.z;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

// Each pair of bounds must differ, as their spans are divisors. On x, left lands on -1 and right
// on 1.
void Matrix4f::makeOrtho(float top, float bottom, float left, float right, float nearPlane, float farPlane) {
    *this = Matrix4f{};
    m[0][0] = 2.0f / (right - left);
    m[0][3] = -(right + left) / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[1][3] = -(top + bottom) / (top - bottom);
    // The view looks along negative z: with near 10 and far 110, z = -10 gives 0.1 - 1.1 = -1 and
    // z = -110 gives 1.1 - 1.1 = 0.
    m[2][2] = -1.0f / (farPlane - nearPlane);
    m[2][3] = -farPlane / (farPlane - nearPlane);
    m[3][3] = 1.0f;
}

void Matrix4f::makePerspective(float fov, float aspect, float nearPlane, float farPlane) {
    // Half the field of view in radians; at 90 degrees t is 1, so the y scale is 1 and the x scale
    // 1 / aspect.
    const float t = std::tan(fov * 0.5f * ambrel::maths::kDegreesToRadians);
    *this = Matrix4f{};
    m[0][0] = (1.0f / t) / aspect;
    m[1][1] = 1.0f / t;
    m[2][2] = -nearPlane / (farPlane - nearPlane);
    m[2][3] = -(farPlane * nearPlane) / (farPlane - nearPlane);
    // Makes w = -z, the distance in front of the eye, for the perspective divide; m[3][3] must
    // stay 0 for that.
    m[3][2] = -1.0f;
}
