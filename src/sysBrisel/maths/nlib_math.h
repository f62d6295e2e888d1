#pragma once
// Maths of the N-library: a table arctangent, vector and matrix helpers.
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"

// The angle of the vector with sine component a and cosine component b, in [0, 2 pi), on
// 65536 steps per turn.
float fastAtan2(float a, float b);

namespace NVector3f {

// Divides the vector by its length; a vector of length 0.0001 or less is left and the answer is false.
bool normalize(Vector3f& vector);
// Makes u perpendicular to the unit axis k, in the plane of k and u (length |u x k|). A u along k
// is first replaced by the y axis, or by the z axis when k is the y axis.
void orthogonalise(const Vector3f& k, Vector3f& u);
void clear(Vector3f& vector);
void set(Vector3f& vector, float x, float y, float z);

}  // namespace NVector3f

namespace Bcam {

void initMatrixRecord(Matrix4f& matrix);  // the identity

}  // namespace Bcam

namespace NMatrix4f {

// point = matrix x point over the affine part.
void transformPoint(const Matrix4f& matrix, Vector3f& point);
// Keeps the 3x3 part of the matrix and makes the rest the identity's: the translation is cleared.
void makeRotationPart(Matrix4f& matrix);

}  // namespace NMatrix4f
