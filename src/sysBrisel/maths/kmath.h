#pragma once
// Curve and ballistics helpers of the creature actions and captain states: a Catmull-Rom segment
// and its tangent, the launch velocity of a throw or jump under the game's gravity, and a basis
// built from a direction.
#include "src/sysBrisel/maths/vector3f.h"

// The point of the segment between p1 and p2 at t (0 at p1, 1 at p2).
Vector3f catmullRomPoint(float t, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3);
// Its derivative with respect to t.
Vector3f catmullRomTangent(float t, const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3);

// The launch velocity that carries a body from `from` to `to` at `speed` under the gravity of the
// AI constants ('p00'; 550 units per second squared without them). Coinciding points have no
// flight time: the result is then zero.
Vector3f calcThrowVelocity(const Vector3f& from, float speed, const Vector3f& to);

// A 3x3 basis, three floats per row (the layout of Quat::fromMatrix), whose columns are
// direction x (0, 0, 1) normalised, the direction as given, and the z axis.
void basisFromDirection(const Vector3f& direction, float (&out)[3][3]);

namespace ambrel::kmath {
// Module print routine ("kmath: ...").
void print(const char* text);
}  // namespace ambrel::kmath
