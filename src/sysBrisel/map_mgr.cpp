#include "src/sysBrisel/map_mgr.h"

#include "src/sysBrisel/shape.h"

MapMgr* mapMgr = nullptr;

namespace {

// Which side of the line a -> b the point (x, z) lies on, in the ground plan.
float side(const Vector3f& a, const Vector3f& b, float x, float z) {
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

}  // namespace

// The map code's slide codes come with the ground queries; until then no ground slides.
bool MapMgr::hasSlideCode(const CollTriangle& /*triangle*/) { return false; }

float MapMgr::heightOn(const CollTriangle& triangle, float x, float z) {
    const CollPlane& p = triangle.plane;
    return (p.d - p.normal.x * x - p.normal.z * z) / p.normal.y;
}

const Vector3f& MapMgr::vertex(const CollTriangle& triangle, int k) const {
    return mapShape->vertices[triangle.vertexIndices[k]];
}

CollTriangle* MapMgr::neighbour(const CollTriangle& triangle, int k) const {
    const int index = triangle.info[kNeighbourInfo + k];
    if (index < 0 || index >= mapShape->collTris.count) return nullptr;
    return &mapShape->collTris[index];
}

CollTriangle* MapMgr::getGroundTriangle(float x, float z) {
    if (mapShape == nullptr) return nullptr;
    CollTriangle* best = nullptr;
    float bestHeight = 0.0f;
    for (CollTriangle& triangle : mapShape->collTris) {
        if (triangle.plane.normal.y == 0.0f) continue;  // a wall has no ground plan
        const float s0 = side(vertex(triangle, 0), vertex(triangle, 1), x, z);
        const float s1 = side(vertex(triangle, 1), vertex(triangle, 2), x, z);
        const float s2 = side(vertex(triangle, 2), vertex(triangle, 0), x, z);
        const bool inside = (s0 >= 0.0f && s1 >= 0.0f && s2 >= 0.0f) || (s0 <= 0.0f && s1 <= 0.0f && s2 <= 0.0f);
        if (!inside) continue;
        const float height = heightOn(triangle, x, z);
        if (best == nullptr || height > bestHeight) {
            best = &triangle;
            bestHeight = height;
        }
    }
    return best;
}
