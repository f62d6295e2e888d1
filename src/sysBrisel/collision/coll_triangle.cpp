/*
 * Loads collision triangles and derives their edge planes; read must come first, since
 * makeEdgePlanes uses its indices and face normal.
 */
#include "src/sysBrisel/collision/coll_triangle.h"

#include <cmath>

#include "src/sysBrisel/stream/bounded_reader.h"

namespace {

// A zero vector stays zero.
Vector3f normalised(Vector3f v) {
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f) return v;
    return v / length;
}

}  // namespace

void CollTriangle::read(BoundedReader& in, int vertexCount) {
    mapCode = in.readInt();
    for (int& v : vertexIndices) {
        v = in.readInt();
        // makeEdgePlanes later indexes the vertex array without a test of its own.
        in.checkIndex("collision triangle vertex", v, vertexCount);
    }
    for (std::int16_t& value : info) value = in.readShort();
    in.readVector(plane.normal);
    plane.d = in.readFloat();
}

void CollTriangle::makeEdgePlanes(const Vector3f* vertices) {
    for (int k = 0; k < 3; ++k) {
        const Vector3f& from = vertices[vertexIndices[k]];
        const Vector3f& to = vertices[vertexIndices[(k + 1) % 3]];
        const Vector3f edge = normalised(to - from);
        // Corners (0,0,0), (1,0,0), (0,1,0) have face normal (0,0,-1); edge 0 then gives (0,1,0),
        // towards the third corner.
        edgePlanes[k].normal = cross(edge, plane.normal);
        edgePlanes[k].d = dot(edgePlanes[k].normal, to);
    }
}
