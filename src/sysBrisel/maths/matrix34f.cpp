/*
 * Builds and inverts 3x4 affine matrices, sharing the row arithmetic of the inverse with Matrix4f.
 */
#include "src/sysBrisel/maths/matrix34f.h"

#include <cmath>

namespace {

// A determinant no larger than this in magnitude counts as singular.
constexpr float kSingularDeterminant = 1e-12f;

}  // namespace

void Matrix34f::makeIdentity() { makeScale(1.0f, 1.0f, 1.0f); }

// The whole matrix is cleared first, as only the diagonal is written after that.
void Matrix34f::makeScale(float x, float y, float z) {
    *this = Matrix34f{};
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

void Matrix34f::makeTranslation(float x, float y, float z) {
    makeIdentity();
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void Matrix34f::transposeRotation(Matrix34f& out) const {
    // Built aside: with out the same matrix, writing in place would overwrite elements still to be
    // read.
    Matrix34f r;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) r.m[row][c] = m[c][row];
        r.m[row][3] = 0.0f;
    }
    out = r;
}

bool Matrix34f::inverse(Matrix34f& out) const {
    const auto& a = m;
    const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                      a[0][1] * (a[2][2] * a[1][0] - a[1][2] * a[2][0]) +
                      a[0][2] * (a[2][1] * a[1][0] - a[1][1] * a[2][0]);
    // The negated test also turns away a NaN determinant, before anything is divided by it or
    // written to out.
    if (!(std::fabs(det) > kSingularDeterminant)) return false;
    Matrix34f r;
    invertAffineRows(a, det, r.m);
    out = r;
    return true;
}
