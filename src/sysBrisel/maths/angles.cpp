/*
 * Wraps radian angles by a single turn and builds the signed difference of two angles on that.
 */
#include "src/sysBrisel/maths/angles.h"

using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

float wrapAngle(float angle) {
    if (angle < 0.0f) angle += kTwoPi;
    // Not an else: a tiny negative angle plus a turn can round to kTwoPi itself, which this brings
    // to 0.
    if (angle >= kTwoPi) angle -= kTwoPi;
    return angle;
}

float angleDifference(float a, float b) {
    const float wrapped = wrapAngle(a - b);
    if (wrapped < kPi) return wrapped;
    return -wrapAngle(kTwoPi - wrapped);
}
