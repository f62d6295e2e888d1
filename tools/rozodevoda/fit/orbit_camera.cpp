/*
 * Turns the orbit camera's angles and distance into an eye position, a view matrix and a
 * projection matrix. The view is built from that same eye, so the two agree.
 */
#include "tools/rozodevoda/fit/orbit_camera.h"

#include <cmath>

namespace mm {
namespace {

// A zero-length vector stays as it is rather than turning into NaN.
Vec3f normalisedOrSame(const Vec3f& v) {
    const float length = length3(v);
    return length > 0.0f ? scaled(v, 1.0f / length) : v;
}

}  // namespace

// Yaw 0 and pitch 0 put the eye on the +z side of the target; a positive pitch below a quarter
// turn raises it.
Vec3f orbitEye(const OrbitCamera& camera) {
    const float c = std::cos(camera.pitch);
    return add(camera.target,
               scaled({std::sin(camera.yaw) * c, std::sin(camera.pitch), std::cos(camera.yaw) * c}, camera.distance));
}

Mat4f orbitView(const OrbitCamera& camera) {
    const Vec3f eye = orbitEye(camera);
    const Vec3f f = normalisedOrSame(sub(camera.target, eye));
    const Vec3f s = normalisedOrSame(cross3(f, {0.0f, 1.0f, 0.0f}));
    const Vec3f u = cross3(s, f);
    return {s[0], u[0], -f[0], 0.0f, s[1],          u[1],          -f[1],        0.0f,
            s[2], u[2], -f[2], 0.0f, -dot3(s, eye), -dot3(u, eye), dot3(f, eye), 1.0f};
}

Mat4f orbitProjection(const OrbitCamera& camera, float aspect) {
    // Both planes grow with the distance, so their ratio stays 1000 at every zoom.
    const float nearPlane = 0.02f * camera.distance;
    const float farPlane = 20.0f * camera.distance;
    const float t = 1.0f / std::tan(camera.fov / 2.0f);
    Mat4f out{};
    out[0] = t / aspect;
    out[5] = t;
    out[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
    out[11] = -1.0f;
    out[14] = (2.0f * farPlane * nearPlane) / (nearPlane - farPlane);
    return out;
}

}  // namespace mm
