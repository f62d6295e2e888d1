/*
 * Estimates a ground distance without a square root: offsets 3 and 4 give 5.5.
 */
#include "src/sysBrisel/maths/quick_distance.h"

#include <algorithm>
#include <cmath>

float quickDistance(float x1, float z1, float x2, float z2) {
    const float dx = std::fabs(x2 - x1);
    const float dz = std::fabs(z2 - z1);
    return dx + dz - std::min(dx, dz) * 0.5f;
}
