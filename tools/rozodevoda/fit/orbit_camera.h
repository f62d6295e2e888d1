#pragma once
// The preview's orbit camera: a point looked at, turned about it by yaw and pitch at a distance,
// and the OpenGL matrices (16 floats, column-major) it gives.
#include <array>

#include "tools/rozodevoda/fit/rig_maths.h"

namespace mm {

struct OrbitCamera {
    Vec3f target{0.0f, 8.0f, 0.0f};
    float yaw = 0.5f;    // radians
    float pitch = 0.2f;  // radians
    float distance = 45.0f;
    float fov = 0.75f;  // vertical field of view, radians
};

using Mat4f = std::array<float, 16>;

Vec3f orbitEye(const OrbitCamera& camera);
// Looks from the eye at the target with world up (0, 1, 0).
Mat4f orbitView(const OrbitCamera& camera);
// Perspective with the near plane at 0.02 and the far one at 20 times the distance.
Mat4f orbitProjection(const OrbitCamera& camera, float aspect);

}  // namespace mm
