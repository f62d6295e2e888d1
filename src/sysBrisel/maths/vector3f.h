#pragma once
// A three-component float vector.

class Stream;
struct Matrix4f;

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void read(Stream& stream);  // x, y and z as three big-endian floats

    // (x, y, z) = rows 0 to 2 of the matrix applied to (x, y, z, 1).
    void transformPoint(const Matrix4f& matrix);
    // (x, y, z) = the 3x3 part of the matrix applied to (x, y, z): no translation.
    void transformDirection(const Matrix4f& matrix);

    float length() const;
    float distance(const Vector3f& other) const;  // the length of other - this

    // Divides by the length and returns the length it had; a zero vector stays zero.
    float normalise();
    // The same over (x, z), with y set to 0; returns the (x, z) length it had. A vector with no
    // horizontal part is left as it is (y included).
    float normaliseXZ();
};
