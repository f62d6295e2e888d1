#include "src/sysBrisel/collision/coll_triangle.h"

#include <cmath>

#include "src/sysBrisel/stream/bounded_reader.h"

namespace {

float dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return Vector3f{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero.
Vector3f normalised(Vector3f v) {
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f) return v;
    return Vector3f{v.x / length, v.y / length, v.z / length};
}

}  // namespace

void CollTriangle::read(BoundedReader& in, int vertexCount) {
    mapCode = in.readInt();
    for (int& v : vertexIndices) {
        v = in.readInt();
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
        const Vector3f edge = normalised(Vector3f{to.x - from.x, to.y - from.y, to.z - from.z});
        edgePlanes[k].normal = cross(edge, plane.normal);
        edgePlanes[k].d = dot(edgePlanes[k].normal, to);
    }
}
