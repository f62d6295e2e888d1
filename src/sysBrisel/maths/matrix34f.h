#pragma once
// 3x4 float matrices: rows 0 to 2 of a Matrix4f, the form the GX-style matrix loads take. A
// Matrix4f converts to one (its row 3 dropped) wherever a Matrix34f is asked for.
#include "src/sysBrisel/maths/matrix4f.h"

struct Matrix34f {
    float m[3][4];

    Matrix34f() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a Matrix4f is a Matrix34f
    Matrix34f(const Matrix4f& matrix) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) m[r][c] = matrix.m[r][c];
        }
    }

    void makeIdentity();
    void makeScale(float x, float y, float z);        // the three on the diagonal
    void makeTranslation(float x, float y, float z);  // the identity with column 3 = (x, y, z)
    // out's 3x3 part = the transpose of this one's; out's column 3 = 0. out may be this.
    void transposeRotation(Matrix34f& out) const;
    // out = the affine inverse of this. A 3x3 part too close to singular leaves out untouched
    // and gives false. out may be this.
    bool inverse(Matrix34f& out) const;
};
