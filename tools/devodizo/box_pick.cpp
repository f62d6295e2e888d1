/*
 * Finds where a picking ray meets an oriented box by moving the ray into the box's own space with
 * the inverse model matrix, then narrowing one parameter interval axis by axis.
 */
#include "tools/devodizo/box_pick.h"

#include <cmath>
#include <utility>

namespace am {

namespace {

// Below this a direction component counts as parallel to that pair of faces.
constexpr float kParallel = 1e-9f;
constexpr float kFar = 1e30f;

Vec3 transformPoint(const Mat4& m, Vec3 p) {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

}  // namespace

float rayBoxHit(Vec3 origin, Vec3 direction, const Mat4& model, float minX, float minY, float minZ, float maxX,
                float maxY, float maxZ) {
    const Mat4 inverse = mat4Inverse(model);
    const Vec3 from = transformPoint(inverse, origin);
    // Subtracting two transformed points cancels the translation. The result is not normalised, so
    // t keeps its world meaning: a model scaled by 2 halves both the local ray and its distances.
    const Vec3 local = transformPoint(inverse, origin + direction) - from;
    const float o[3] = {from.x, from.y, from.z};
    const float d[3] = {local.x, local.y, local.z};
    const float lo[3] = {minX, minY, minZ};
    const float hi[3] = {maxX, maxY, maxZ};
    float entry = -kFar;
    float exit = kFar;
    for (int axis = 0; axis < 3; ++axis) {
        // Dividing by such a component would blow up; the ray misses unless its origin already
        // lies between the two faces.
        if (std::fabs(d[axis]) < kParallel) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return -1.0f;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis];
        float t2 = (hi[axis] - o[axis]) / d[axis];
        // A negative direction reaches the high face first.
        if (t1 > t2) std::swap(t1, t2);
        entry = std::fmax(entry, t1);
        exit = std::fmin(exit, t2);
        if (entry > exit) return -1.0f;
    }
    if (exit < 0.0f) return -1.0f;
    return entry >= 0.0f ? entry : exit;
}

}  // namespace am
