#pragma once
// The preview's orbit camera: a point looked at, turned about it by yaw and pitch at a distance.
#include "tools/rozodevoda/fit/rig_maths.h"

namespace mm {

struct OrbitCamera {
    Vec3f target{0.0f, 8.0f, 0.0f};
    float yaw = 0.5f;    // radians
    float pitch = 0.2f;  // radians
    float distance = 45.0f;
    float fov = 0.75f;  // vertical field of view, radians
};

}  // namespace mm
