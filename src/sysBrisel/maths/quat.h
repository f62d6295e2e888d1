#pragma once
// Rotations as unit quaternions: the vector part (x, y, z) first, then w. In a product a (x) b
// (the Hamilton product), b turns first, then a.
#include "src/sysBrisel/maths/vector3f.h"

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    // Scales all four components by one over the length (a zero quaternion is never passed).
    void normalise();
    // From a 3x3 rotation of nine floats, three per row; the result has w >= 0 and is normalised.
    void fromMatrix(const float* rotation);
    // From Euler angles: the x turn first, then y, then z (the rotation of Matrix4f::makeSRT).
    void fromEuler(const Vector3f& angles);
    void fromEuler(float ax, float ay, float az);
    // this = a this + b other along the shorter arc at t in [0, 1]; not normalised.
    void slerp(const Quat& other, float t);
    // this = (px, py, pz, pw) (x) this.
    void preMultiply(float px, float py, float pz, float pw);
};
