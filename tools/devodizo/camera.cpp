/*
 * Turns the view camera's target, angles and distance into an eye point and a view matrix, and
 * supplies the matrix product and inverse that picking and drawing code can build on. The camera
 * functions keep no state: lookAt asks cameraEye for the position on each call, so both agree
 * about top view.
 */
#include "tools/devodizo/camera.h"

#include <cmath>

namespace am {

namespace {
constexpr float kTopViewHeight = 10000.0f;
}

// A zero vector comes back unchanged instead of being divided by zero.
Vec3 normalize(Vec3 a) {
    const float length = std::sqrt(dot(a, a));
    return length > 0.0f ? (1.0f / length) * a : a;
}

Mat4 mat4Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// The product applies b first and then a to a point. Element (row, column j) sits at j * 4 + row.
Mat4 mat4Mul(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int j = 0; j < 4; ++j) {
        for (int row = 0; row < 4; ++row) {
            r[j * 4 + row] = a[row] * b[j * 4 + 0] + a[4 + row] * b[j * 4 + 1] + a[8 + row] * b[j * 4 + 2] +
                             a[12 + row] * b[j * 4 + 3];
        }
    }
    return r;
}

// Builds the adjugate from 3 x 3 cofactors, already transposed, then divides it by the
// determinant.
Mat4 mat4Inverse(const Mat4& m) {
    Mat4 inv{};
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // The determinant reuses four finished cofactors, so this must come before the scaling below.
    // Only an exact zero counts as singular.
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0.0f) return mat4Identity();
    const float scale = 1.0f / det;
    for (float& value : inv) value *= scale;
    return inv;
}

// Yaw turns around the y axis and pitch lifts the eye: with both 0 and distance 10 the eye is at
// target + (0, 0, 10). Top view ignores yaw, pitch and distance.
Vec3 cameraEye(const ViewCamera& camera) {
    if (camera.topView) return cameraTarget(camera) + Vec3{0.0f, kTopViewHeight, 0.0f};
    const float flat = std::cos(camera.pitch);
    return cameraTarget(camera) +
           camera.distance * Vec3{std::sin(camera.yaw) * flat, std::sin(camera.pitch), std::cos(camera.yaw) * flat};
}

// Builds the world-to-view matrix from the forward, right and up axes. In top view forward is (0,
// -1, 0), parallel to the usual up vector, and their cross product would be zero; with -z as up,
// the right axis comes out as (1, 0, 0).
Mat4 lookAt(const ViewCamera& camera) {
    const Vec3 eye = cameraEye(camera);
    // Top view keeps -z up on screen, so +x points right.
    const Vec3 up = camera.topView ? Vec3{0.0f, 0.0f, -1.0f} : Vec3{0.0f, 1.0f, 0.0f};
    const Vec3 f = normalize(cameraTarget(camera) - eye);
    const Vec3 s = normalize(cross(f, up));
    const Vec3 u = cross(s, f);
    // The axes fill the rows, with forward negated because the view looks along -z. The last
    // column moves the eye to the origin.
    return {s.x, u.x, -f.x, 0.0f, s.y,          u.y,          -f.y,        0.0f,
            s.z, u.z, -f.z, 0.0f, -dot(s, eye), -dot(u, eye), dot(f, eye), 1.0f};
}

}  // namespace am
