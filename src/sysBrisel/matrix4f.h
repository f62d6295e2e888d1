#pragma once
// 4x4 float matrices, row-major (element (r, c) is m[r][c]); points are column vectors
// multiplied from the right, the translation is column 3 and an affine matrix has row 3 = (0, 0, 0, 1).
#include "src/sysBrisel/vector3f.h"

struct Matrix4f {
    float m[4][4];

    // out = the affine inverse of this; out may be this.
    void inverse(Matrix4f& out) const;
    // The view matrix from the eye towards the target: rows right, up, back. With an up vector
    // that row is the vector exactly as given.
    void makeLookAt(const Vector3f& eye, float tx, float ty, float tz, const Vector3f* up = nullptr);
};
