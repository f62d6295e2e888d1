/*
 * Inverts affine matrices and builds view matrices. Both methods write the bottom row as (0, 0, 0,
 * 1), and inverse never reads that row of its source, so it does not suit a projection. Both also
 * derive the translation column from the finished 3x3 part, which therefore has to be worked out
 * first.
 */
#include "src/sysBrisel/matrix4f.h"

#include <cmath>

namespace {

float dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero.
void normalise(Vector3f& v) {
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f) return;
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

// The (x, z) part normalised, y set to 0; a zero part stays zero.
void normaliseXZ(Vector3f& v) {
    v.y = 0.0f;
    normalise(v);
}

}  // namespace

void Matrix4f::inverse(Matrix4f& out) const {
    const auto& a = m;
    const float det = a[0][0] * a[1][1] * a[2][2] + a[0][1] * a[1][2] * a[2][0] + a[0][2] * a[1][0] * a[2][1] -
                      a[2][0] * a[1][1] * a[0][2] - a[0][1] * a[1][0] * a[2][2] - a[0][0] * a[2][1] * a[1][2];
    // Everything is built in a local and copied at the end, because out may be this matrix and its
    // elements are read throughout.
    Matrix4f r{};
    if (det == 0.0f) {
        // No rotation to undo: the identity with the translation negated.
        r.m[0][0] = r.m[1][1] = r.m[2][2] = 1.0f;
        r.m[0][3] = -a[0][3];
        r.m[1][3] = -a[1][3];
        r.m[2][3] = -a[2][3];
    } else {
        // Each element is a cofactor of the transposed position over the determinant, so scale and
        // shear are undone as well as rotation.
        r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
        r.m[0][1] = -(a[0][1] * a[2][2] - a[2][1] * a[0][2]) / det;
        r.m[0][2] = (a[0][1] * a[1][2] - a[1][1] * a[0][2]) / det;
        r.m[1][0] = -(a[1][0] * a[2][2] - a[2][0] * a[1][2]) / det;
        r.m[1][1] = (a[0][0] * a[2][2] - a[2][0] * a[0][2]) / det;
        r.m[1][2] = -(a[0][0] * a[1][2] - a[1][0] * a[0][2]) / det;
        r.m[2][0] = (a[1][0] * a[2][1] - a[2][0] * a[1][1]) / det;
        r.m[2][1] = -(a[0][0] * a[2][1] - a[2][0] * a[0][1]) / det;
        r.m[2][2] = (a[0][0] * a[1][1] - a[1][0] * a[0][1]) / det;
        for (int row = 0; row < 3; ++row) {
            // The translation is the negated old one passed through the inverted 3x3 part: a scale
            // of 2 with an x offset of 6 inverts to 0.5 and -3.
            r.m[row][3] = -(r.m[row][0] * a[0][3] + r.m[row][1] * a[1][3] + r.m[row][2] * a[2][3]);
        }
    }
    r.m[3][3] = 1.0f;
    out = r;
}

void Matrix4f::makeLookAt(const Vector3f& eye, float tx, float ty, float tz, const Vector3f* up) {
    Vector3f back{eye.x - tx, eye.y - ty, eye.z - tz};
    normalise(back);
    Vector3f right;
    Vector3f upRow;
    if (up == nullptr) {
        // This is the cross product of (0, 1, 0) with back, which keeps the right row horizontal.
        right = Vector3f{back.z, 0.0f, -back.x};
        normaliseXZ(right);
        upRow = cross(back, right);
        normalise(upRow);
    } else {
        right = cross(*up, back);
        normalise(right);
        upRow = *up;
    }
    const Vector3f* rows[3] = {&right, &upRow, &back};
    for (int row = 0; row < 3; ++row) {
        m[row][0] = rows[row]->x;
        m[row][1] = rows[row]->y;
        m[row][2] = rows[row]->z;
        // This offset sends the eye to the origin. From eye (0, 0, 5) towards the origin, back is
        // (0, 0, 1) and its offset -5, so the target lands at z = -5, in front of the viewer.
        m[row][3] = -dot(*rows[row], eye);
    }
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}
