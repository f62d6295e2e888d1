/*
 * Turns an eye point, a target point and a roll into the view of a Camera. makeMatrix writes the
 * view matrix and its inverse, makeAngles the position and Euler angles; neither reads what the
 * other wrote, and both need a non-null camera.
 */
#include "src/sysBrisel/camera/ncamera.h"

#include <cmath>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kGeometryLog{"nlibgeometry"};

constexpr float kHalfPi = 1.5707964f;

// Normalises v; a vector too short to have a direction is reported and kept as it is.
void normaliseOrReport(Vector3f& v) {
    const float length = std::sqrt(dot(v, v));
    if (!NVector3f::normalize(v)) kGeometryLog.print("!normalize:zero:%f\n", static_cast<double>(length));
}

// v rotated by the angle about the unit axis k.
Vector3f rotateAbout(const Vector3f& k, const Vector3f& v, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float kv = dot(k, v);
    return v * c + cross(k, v) * s + k * kv * (1.0f - c);
}

}  // namespace

void NCamera::makeMatrix() {
    Vector3f direction = watchpoint - viewpoint;
    normaliseOrReport(direction);
    Vector3f up{0.0f, 1.0f, 0.0f};
    NVector3f::orthogonalise(direction, up);
    // The roll turns up about the line of sight, so direction must already have unit length here.
    up = rotateAbout(direction, up, roll);
    normaliseOrReport(up);
    camera->view.makeLookAt(viewpoint, watchpoint.x, watchpoint.y, watchpoint.z, &up);
    camera->view.inverse(camera->inverseView);
}

void NCamera::makeAngles() {
    camera->position = viewpoint;
    const float dx = watchpoint.x - viewpoint.x;
    const float dz = watchpoint.z - viewpoint.z;
    const float horizontal = std::sqrt(dx * dx + dz * dz);
    // With std::atan2's argument order a level view gives pi/2 - pi/2 = 0, and an eye 10 above the
    // target at a horizontal distance of 10 gives -pi/4.
    camera->angles.x = fastAtan2(horizontal, viewpoint.y - watchpoint.y) - kHalfPi;
    camera->angles.y = fastAtan2(viewpoint.x - watchpoint.x, viewpoint.z - watchpoint.z);
    camera->angles.z = 0.0f;
}
