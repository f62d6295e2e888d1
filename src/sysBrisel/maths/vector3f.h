#pragma once
// A three-component float vector.
#include <cmath>

class Stream;
struct Matrix4f;

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void read(Stream& stream);  // x, y and z as three big-endian floats

    // (x, y, z) = rows 0 to 2 of the matrix applied to (x, y, z, 1). Defined in matrix4f.h.
    inline void transformPoint(const Matrix4f& matrix);
    // (x, y, z) = the 3x3 part of the matrix applied to (x, y, z): no translation.
    void transformDirection(const Matrix4f& matrix);

    // Inline: the movement and collision passes call these hundreds of thousands of times a frame.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    float distance(const Vector3f& other) const;  // the length of other - this

    // Divides by the length and returns the length it had; a zero vector stays zero.
    float normalise() {
        const float previous = length();
        if (previous != 0.0f) {
            x /= previous;
            y /= previous;
            z /= previous;
        }
        return previous;
    }
    // The same over (x, z), with y set to 0; returns the (x, z) length it had. A vector with no
    // horizontal part is left as it is (y included).
    float normaliseXZ();
};

// Small vector maths in plain float, each component worked out on its own in the order written
// (no reassociation), so that replacing a written-out expression by these keeps every bit.
inline Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3f operator-(const Vector3f& v) { return Vector3f{-v.x, -v.y, -v.z}; }
inline Vector3f operator*(const Vector3f& v, float k) { return Vector3f{v.x * k, v.y * k, v.z * k}; }
inline Vector3f operator*(float k, const Vector3f& v) { return Vector3f{k * v.x, k * v.y, k * v.z}; }
inline Vector3f operator/(const Vector3f& v, float k) { return Vector3f{v.x / k, v.y / k, v.z / k}; }
inline Vector3f& operator+=(Vector3f& a, const Vector3f& b) { return a = a + b; }
inline Vector3f& operator-=(Vector3f& a, const Vector3f& b) { return a = a - b; }
inline Vector3f& operator*=(Vector3f& v, float k) { return v = v * k; }

inline float dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float Vector3f::distance(const Vector3f& other) const { return (other - *this).length(); }
