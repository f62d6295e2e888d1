/*
 * Works out points and tangents on a curve, launch velocities and a basis from a direction. The
 * two curve functions differ only in the weights they hand to one shared sum over four control
 * points. Nothing is kept between calls; the throw reads gravity from the AI constants each time.
 */
#include "src/sysBrisel/maths/kmath.h"

#include <cmath>

#include "src/sysBrisel/stream/ai_constant.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

Vector3f weighted(float w0, float w1, float w2, float w3, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2,
                  const Vector3f& p3) {
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
            w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z};
}

}  // namespace

Vector3f catmullRomPoint(float t, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3) {
    const float u = t, u2 = t * t, u3 = t * t * t;
    // The weights sum to 1. At t = 0 they are 0, 1, 0, 0 and at t = 1 they are 0, 0, 1, 0, so the
    // curve meets p1 and p2 exactly.
    return weighted(-0.5f * u3 + u2 - 0.5f * u, 1.5f * u3 - 2.5f * u2 + 1.0f, -1.5f * u3 + 2.0f * u2 + 0.5f * u,
                    0.5f * u3 - 0.5f * u2, p0, p1, p2, p3);
}

Vector3f catmullRomTangent(float t, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3) {
    const float u = t, u2 = t * t;
    // The derivatives of the point's weights, which sum to 0; at t = 0 they leave (p2 - p0) / 2.
    return weighted(-1.5f * u2 + 2.0f * u - 0.5f, 4.5f * u2 - 5.0f * u, -4.5f * u2 + 4.0f * u + 0.5f, 1.5f * u2 - u, p0,
                    p1, p2, p3);
}

Vector3f calcThrowVelocity(const Vector3f& from, float speed, const Vector3f& to) {
    const float flightTime = from.distance(to) / std::fabs(speed);
    // Written as a negation so that a NaN time is caught too; a speed of 0 ends here as well.
    if (!(flightTime > 0.0f) || !std::isfinite(flightTime)) return {};
    Vector3f direction{to.x - from.x, 0.0f, to.z - from.z};
    direction.normalise();
    const float g = AIConstant::gravity();
    // The rise solves height = vy T - g T^2 / 2: a level throw with T = 2 and g = 550 starts
    // upwards at 550.
    return {direction.x * speed, (to.y - from.y) / flightTime + 0.5f * g * flightTime, direction.z * speed};
}

void basisFromDirection(const Vector3f& v, float (&out)[3][3]) {
    Vector3f x{v.y, -v.x, 0.0f};  // v cross (0, 0, 1)
    x.normalise();
    const Vector3f columns[3] = {x, v, Vector3f{0.0f, 0.0f, 1.0f}};
    for (int c = 0; c < 3; ++c) {
        out[0][c] = columns[c].x;
        out[1][c] = columns[c].y;
        out[2][c] = columns[c].z;
    }
}

namespace ambrel::kmath {
void print(const char* text) { ModuleLog{"kmath"}.print("%s", text); }
}  // namespace ambrel::kmath
