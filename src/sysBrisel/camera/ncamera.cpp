#include "src/sysBrisel/camera/ncamera.h"

#include <cmath>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/maths/nlib_math.h"

namespace {

const ambrel::ModuleLog kGeometryLog{"nlibgeometry"};

constexpr float kHalfPi = 1.5707964f;

// Normalises v; a vector too short to have a direction is reported and kept as it is.
void normaliseOrReport(Vector3f& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!NVector3f::normalize(v)) kGeometryLog.print("!normalize:zero:%f\n", static_cast<double>(length));
}

// v rotated by the angle about the unit axis k.
Vector3f rotateAbout(const Vector3f& k, const Vector3f& v, float angle) {
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float kv = k.x * v.x + k.y * v.y + k.z * v.z;
    const Vector3f kxv{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return Vector3f{v.x * c + kxv.x * s + k.x * kv * (1.0f - c), v.y * c + kxv.y * s + k.y * kv * (1.0f - c),
                    v.z * c + kxv.z * s + k.z * kv * (1.0f - c)};
}

}  // namespace

void NCamera::makeMatrix() {
    Vector3f direction{watchpoint.x - viewpoint.x, watchpoint.y - viewpoint.y, watchpoint.z - viewpoint.z};
    normaliseOrReport(direction);
    Vector3f up{0.0f, 1.0f, 0.0f};
    NVector3f::orthogonalise(direction, up);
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
    camera->angles.x = fastAtan2(horizontal, viewpoint.y - watchpoint.y) - kHalfPi;
    camera->angles.y = fastAtan2(viewpoint.x - watchpoint.x, viewpoint.z - watchpoint.z);
    camera->angles.z = 0.0f;
}
