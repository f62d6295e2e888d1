/*
 * Reads, rotates and flattens a vector, each time overwriting its own components.
 */
#include "src/sysBrisel/maths/vector3f.h"

#include <cmath>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/stream/stream.h"

void Vector3f::read(Stream& stream) {
    x = stream.readFloat();
    y = stream.readFloat();
    z = stream.readFloat();
}

void Vector3f::transformDirection(const Matrix4f& matrix) {
    const auto& m = matrix.m;
    // The copy keeps the old components: x is overwritten by the first row, yet the rows for y and
    // z still need its old value.
    const Vector3f v = *this;
    x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z;
    y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z;
    z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z;
}

float Vector3f::normaliseXZ() {
    const float horizontal = std::sqrt(x * x + z * z);
    if (horizontal == 0.0f) return 0.0f;  // a vertical vector keeps its y as well
    x /= horizontal;
    z /= horizontal;
    y = 0.0f;
    return horizontal;
}
