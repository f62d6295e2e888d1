#pragma once
// The collision triangles of a model: three vertex indices, the triangle's plane and the
// three planes through its edges, perpendicular to the face and facing into the triangle.
// Seen from the side the face normal points to, the corners run clockwise: the normal is
// (v2 - v0) x (v1 - v0), as the level compiler writes it.
#include <cstdint>

#include "src/sysBrisel/maths/vector3f.h"

class BaseShape;
class BoundedReader;

// Points p with normal . p = d lie on the plane; normal . p > d is in front of it.
struct CollPlane {
    Vector3f normal;
    float d = 0.0f;

    float distance(const Vector3f& p) const { return dot(normal, p) - d; }
};

struct CollTriangle {
    static constexpr int kInfoCount = 4;

    int mapCode = 0;
    int vertexIndices[3] = {};
    std::int16_t info[kInfoCount] = {};  // kept with the triangle for the map code
    CollPlane plane;
    CollPlane edgePlanes[3];  // edge k runs from vertex k to vertex (k + 1) mod 3

    // The 40-byte record; the vertex indices are checked against the vertex count.
    void read(BoundedReader& in, int vertexCount);
    // Builds the edge planes from the vertices the indices name.
    void makeEdgePlanes(const Vector3f* vertices);
};

// A caller's last answer of MapMgr::getGroundTriangle, kept to ask again at the same point: the
// map's cells (their serial and model) and the point's bits it was found for; serial 0 is none.
struct GroundTriangleMemo {
    std::uint32_t cellsSerial = 0;
    const BaseShape* mapShape = nullptr;
    std::uint32_t xBits = 0;
    std::uint32_t zBits = 0;
    CollTriangle* answer = nullptr;
};
