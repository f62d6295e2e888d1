#pragma once
// How far along a picking ray an element's oriented box is first hit.
#include "tools/devodizo/camera.h"

namespace am {

// The ray parameter t >= 0 of the first hit of the box (corners in the element's own space, placed
// by the column-major model matrix), measured in units of the world-space direction; -1 on a miss.
// A ray starting inside the box gives its exit.
float rayBoxHit(Vec3 origin, Vec3 direction, const Mat4& model, float minX, float minY, float minZ, float maxX,
                float maxY, float maxZ);

}  // namespace am
