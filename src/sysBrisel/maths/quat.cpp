/*
 * Builds, composes and blends rotations held as quaternions. fromEuler and preMultiply both go
 * through hamilton, where swapping the arguments swaps the order of the turns. fromMatrix and
 * fromEuler end with normalise, while slerp and preMultiply leave the length as it falls, so over
 * a long chain of them rounding adds up until the caller normalises.
 */
#include "src/sysBrisel/maths/quat.h"

#include <cmath>

#include "src/sysBrisel/maths/angles.h"

namespace {

// a (x) b: b turns first.
Quat hamilton(const Quat& a, const Quat& b) {
    return Quat{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Below this distance of |cos| from 1 the two rotations are treated as equal or opposite and
// interpolated linearly (the arc is too short for sin(theta) to divide by).
constexpr float kSlerpLinearLimit = 1e-6f;

}  // namespace

void Quat::normalise() {
    const float scale = 1.0f / std::sqrt(x * x + y * y + z * z + w * w);
    x *= scale;
    y *= scale;
    z *= scale;
    w *= scale;
}

void Quat::fromMatrix(const float* rotation) {
    const auto at = [rotation](int r, int c) { return rotation[3 * r + c]; };
    // The four values are the squares of w, x, y and z. For a true rotation they sum to 1, so the
    // largest is at least 0.25 and the root divided by below is at least 0.5. A half turn about x,
    // with diagonal (1, -1, -1), gives w2 = 0 and x2 = 1 and takes the x branch.
    const float w2 = (at(0, 0) + at(1, 1) + at(2, 2) + 1.0f) / 4.0f;
    const float x2 = w2 - (at(1, 1) + at(2, 2)) / 2.0f;
    const float y2 = w2 - (at(0, 0) + at(2, 2)) / 2.0f;
    const float z2 = w2 - (at(0, 0) + at(1, 1)) / 2.0f;

    // The largest square picks the component to take the root of; on a tie the later one wins.
    enum { kW, kX, kY, kZ } branch = kW;
    float largest = w2;
    if (x2 >= largest) branch = kX, largest = x2;
    if (y2 >= largest) branch = kY, largest = y2;
    if (z2 >= largest) branch = kZ, largest = z2;

    switch (branch) {
        case kW: {
            w = std::sqrt(w2);
            const float f = 0.25f / w;
            x = (at(2, 1) - at(1, 2)) * f;
            y = (at(0, 2) - at(2, 0)) * f;
            z = (at(1, 0) - at(0, 1)) * f;
            break;
        }
        case kX: {
            x = std::sqrt(x2);
            const float f = 0.25f / x;
            w = (at(2, 1) - at(1, 2)) * f;
            y = (at(0, 1) + at(1, 0)) * f;
            z = (at(0, 2) + at(2, 0)) * f;
            break;
        }
        case kY: {
            y = std::sqrt(y2);
            const float f = 0.25f / y;
            w = (at(0, 2) - at(2, 0)) * f;
            x = (at(1, 0) + at(0, 1)) * f;
            z = (at(1, 2) + at(2, 1)) * f;
            break;
        }
        case kZ: {
            z = std::sqrt(z2);
            const float f = 0.25f / z;
            w = (at(1, 0) - at(0, 1)) * f;
            x = (at(2, 0) + at(0, 2)) * f;
            y = (at(2, 1) + at(1, 2)) * f;
            break;
        }
    }
    // A quaternion and its negation are the same rotation, so all four signs flip together to
    // reach w >= 0.
    if (w < 0.0f) {
        x = -x;
        y = -y;
        z = -z;
        w = -w;
    }
    normalise();
}

void Quat::fromEuler(const Vector3f& angles) { fromEuler(angles.x, angles.y, angles.z); }

void Quat::fromEuler(float ax, float ay, float az) {
    // A turn about an axis is stored as the sine and cosine of half its angle, hence the division
    // by 2.
    const auto [sx, cx] = ambrel::maths::sinCos(ax / 2.0f);
    const auto [sy, cy] = ambrel::maths::sinCos(ay / 2.0f);
    const auto [sz, cz] = ambrel::maths::sinCos(az / 2.0f);
    const Quat qx{sx, 0.0f, 0.0f, cx};
    const Quat qy{0.0f, sy, 0.0f, cy};
    const Quat qz{0.0f, 0.0f, sz, cz};
    *this = hamilton(qz, hamilton(qy, qx));
    normalise();
}

void Quat::slerp(const Quat& other, float t) {
    const float d = x * other.x + y * other.y + z * other.z + w * other.w;
    const float absD = std::fabs(d);
    float a;
    float b;
    // Rounding can push absD just above 1; the difference is then negative and lands here too,
    // which keeps acos within its domain.
    if (1.0f - absD < kSlerpLinearLimit) {
        a = 1.0f - t;
        b = t;
    } else {
        const float theta = std::acos(absD);
        // With d = 0 and t = 0.5, theta is pi/2 and both weights come to about 0.707.
        a = std::sin(theta - t * theta) / std::sin(theta);
        b = std::sin(t * theta) / std::sin(theta);
    }
    if (d < 0.0f) b = -b;  // the shorter arc
    x = a * x + b * other.x;
    y = a * y + b * other.y;
    z = a * z + b * other.z;
    w = a * w + b * other.w;
}

void Quat::preMultiply(float px, float py, float pz, float pw) { *this = hamilton(Quat{px, py, pz, pw}, *this); }
